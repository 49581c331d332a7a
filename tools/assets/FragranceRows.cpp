#include "FragranceRows.h"

#include <sqlite3.h>

namespace olvy::assets {

namespace {

QString text(sqlite3_stmt* statement, int column)
{
    const auto* data = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
    return data ? QString::fromUtf16(data) : QString();
}

} // namespace

std::optional<QList<FragranceRow>> readFragranceRows(const QString& path, QString* error)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(database)));
        sqlite3_close(database);
        return std::nullopt;
    }
    static const char* const kQuery =
        "select f.id, f.name, b.name, f.gender_id, f.family_id, f.note_id, f.large_image, f.medium_image, f.stocked "
        "from fragrance f left join brand b on b.id = f.brand_id order by f.id";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, kQuery, -1, &statement, nullptr) != SQLITE_OK) {
        *error = QStringLiteral("%1 is not a catalogue: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(database)));
        sqlite3_close(database);
        return std::nullopt;
    }
    QList<FragranceRow> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        FragranceRow row;
        row.fragranceId = sqlite3_column_int64(statement, 0);
        row.name = text(statement, 1);
        row.brandName = text(statement, 2);
        row.genderId = sqlite3_column_int64(statement, 3);
        row.familyId = sqlite3_column_int64(statement, 4);
        row.noteId = sqlite3_column_int64(statement, 5);
        row.largeImage = text(statement, 6);
        row.mediumImage = text(statement, 7);
        row.stocked = sqlite3_column_int(statement, 8) != 0;
        rows.append(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return rows;
}

} // namespace olvy::assets
