#pragma once

// The word the search benchmarks type, taken from the catalogue on the working connection.

#include "data/DatabaseHelper.h"

#include <sqlite3.h>

#include <QString>

#include <algorithm>

namespace olvy::bench {

// Typed as a customer would: plain letters (no apostrophe, digit or accent, which the search
// would not fold the same way).
inline bool isPlainWord(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128 && c.isLetter(); });
}

// A six-letter word that starts a fragrance name of the catalogue.
inline QString sixLetterWord()
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(DatabaseHelper::sharedInstance().database(),
        "select name from fragrance where stocked = 1 and name is not null limit 500", -1, &statement, nullptr);
    QString word = QStringLiteral("orange");
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        const QString first = name.section(QLatin1Char(' '), 0, 0);
        if (first.size() >= 6 && isPlainWord(first.left(6))) {
            word = first.left(6).toLower();
            break;
        }
    }
    sqlite3_finalize(statement);
    return word;
}

} // namespace olvy::bench
