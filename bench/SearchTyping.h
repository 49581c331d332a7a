#pragma once

// What the search benchmarks share: the word they type, taken from the catalogue on the
// working connection, and waiting for the search screen's rows.

#include "data/DatabaseHelper.h"
#include "screens/OlvySearchViewController.h"

#include <sqlite3.h>

#include <QCoreApplication>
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

// Runs the event loop until the newest search's rows are on the screen.
inline void waitForResults(OlvySearchViewController* search)
{
    while (search->backgroundSearch->isSearching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs the event loop until the newest search's first rows (or its complete list) are on the screen.
inline void waitForFirstRows(OlvySearchViewController* search)
{
    while (search->backgroundSearch->awaitsFirstRows())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace olvy::bench
