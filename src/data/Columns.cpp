#include "Columns.h"

#include <QTimeZone>

#include <sqlite3.h>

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
    return stringFromDBString(sqlite3_column_text16(statement, position));
}

qint64 columnInteger(sqlite3_stmt* statement, int position)
{
    return sqlite3_column_int(statement, position);
}

bool columnFlag(sqlite3_stmt* statement, int position)
{
    return sqlite3_column_int(statement, position) != 0;
}

double columnDouble(sqlite3_stmt* statement, int position)
{
    return sqlite3_column_double(statement, position);
}

OptionalDate columnDate(sqlite3_stmt* statement, int position)
{
    const double seconds = sqlite3_column_double(statement, position);
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), QTimeZone::utc());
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
