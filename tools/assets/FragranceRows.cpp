/*
 * Reads a catalogue database into plain rows with one joined query, opened read-only, so callers
 * work on a list and need no SQL.
 */
#include "FragranceRows.h"

#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

namespace olvy::assets {

// `error` must point to a string, as both failure paths write through it; success leaves it
// untouched.
std::optional<QList<FragranceRow>> readFragranceRows(const QString& path, QString* error)
{
    SqliteDatabase database(QStringLiteral("olvy-assets"));
    QString reason;
    if (!database.open(path, SqliteDatabase::Mode::ReadOnly, &reason)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, reason);
        return std::nullopt;
    }
    // The left join keeps a fragrance whose brand_id matches no brand. The reads below go by
    // position, so a new column belongs at the end.
    SqliteStatement statement(
        database,
        "select f.id, f.name, b.name, f.gender_id, f.family_id, f.note_id, f.large_image, f.medium_image, f.stocked "
        "from fragrance f left join brand b on b.id = f.brand_id order by f.id");
    // Preparing the query checks its table and column names, so a database with another schema
    // stops here.
    if (!statement.isValid()) {
        *error = QStringLiteral("%1 is not a catalogue: %2").arg(path, statement.errorMessage());
        return std::nullopt;
    }
    QList<FragranceRow> rows;
    while (statement.step()) {
        FragranceRow row;
        row.fragranceId = statement.integer(0);
        row.name = statement.text(1);
        row.brandName = statement.text(2);
        row.genderId = statement.integer(3);
        row.familyId = statement.integer(4);
        row.noteId = statement.integer(5);
        row.largeImage = statement.text(6);
        row.mediumImage = statement.text(7);
        row.stocked = statement.integer(8) != 0;
        rows.append(row);
    }
    return rows;
}

} // namespace olvy::assets
