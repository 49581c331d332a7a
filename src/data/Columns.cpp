#include "Columns.h"

#include <sqlite3.h>

#include <cmath>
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
    const double milliseconds = sqlite3_column_double(statement, position) * 1000.0;
    // A time no 64-bit count of milliseconds holds (an infinity, -1e300) is no date; casting it
    // would be undefined.
    if (!(std::abs(milliseconds) < 9.0e18))
        return std::nullopt;
    // Qt::UTC, not a QTimeZone: building a zone object for every row costs more than the row.
    return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), Qt::UTC);
}

namespace {
// 0 English, 1 French, 2 Dutch: the order of every set of localised texts.
int languageIndex(const QString& language)
{
    if (language == QLatin1String("fr"))
        return 1;
    if (language == QLatin1String("nl"))
        return 2;
    return 0;
}
} // namespace

OptionalText textForLanguage(const QString& language, const OptionalText& english, const OptionalText& french,
                             const OptionalText& dutch)
{
    const OptionalText* texts[] = {&english, &french, &dutch};
    return *texts[languageIndex(language)];
}

OptionalText columnTextForLanguage(sqlite3_stmt* statement, int position, const QString& language)
{
    return columnText(statement, position + languageIndex(language));
}

} // namespace olvy
