#include "Columns.h"

#include <sqlite3.h>

#include <cstring>

namespace olvy {

OptionalText stringFromDBString(const void* data)
{
    if (!data)
        return std::nullopt;
    const auto* units = static_cast<const char16_t*>(data);
    qsizetype length = 0;
    while (units[length] != 0)
        ++length;
    return QString(reinterpret_cast<const QChar*>(units), length);
}

OptionalText columnText(sqlite3_stmt* statement, int position)
{
    // The same text as stringFromDBString(sqlite3_column_text16(...)) gives, up to the first
    // zero, but decoded once by Qt from the stored UTF-8 instead of converted by SQLite first
    // and copied after: on long result lists this is most of the cost of building records.
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(statement, position));
    if (!utf8)
        return std::nullopt;
    const int bytes = sqlite3_column_bytes(statement, position);
    return QString::fromUtf8(utf8, qsizetype(::strnlen(utf8, size_t(bytes))));
}

qint64 columnInteger(sqlite3_stmt* statement, int position)
{
    return sqlite3_column_int(statement, position);
}

bool columnFlag(sqlite3_stmt* statement, int position)
{
    return sqlite3_column_int(statement, position) != 0;
}

OptionalDate columnDate(sqlite3_stmt* statement, int position)
{
    const double seconds = sqlite3_column_double(statement, position);
    // Qt::UTC, not a QTimeZone: building a zone object for every row costs more than the row.
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

OptionalText textForLanguage(const QString& language, const OptionalText& english, const OptionalText& french,
                             const OptionalText& dutch)
{
    if (language == QLatin1String("fr"))
        return french;
    if (language == QLatin1String("nl"))
        return dutch;
    return english;
}

} // namespace olvy
