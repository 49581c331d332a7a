#pragma once

#include "data/SearchIndexCheck.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <mutex>

struct sqlite3;

namespace olvy {

// Posted, without payload, before the working database is closed or replaced.
inline const QString kDatabaseShutdownNotification = QStringLiteral("kDatabaseShutdownNotification");

// The one process-wide connection to the working catalogue.
// Every whole query, every closeStatements() and every replacement runs under mutex(),
// so background work and the main thread never see a torn state.
//
// The working file heals itself: one that is missing, empty, not a catalogue or without a
// data_update row is copied again from the bundle when the connection opens, and one in which
// SQLite found damaged pages is marked and copied again at the next opening (the next launch)
// or data check (healDamage()).
class DatabaseHelper {
public:
    static DatabaseHelper& sharedInstance();

    // The open connection, opening it (and copying the bundled file when needed) if needed;
    // null when the file cannot be opened.
    SqliteDatabase* connection();
    // The same connection's SQLite handle, or null.
    sqlite3* database();
    void closeDatabase();
    // Validates the candidate at `path` and, if it passes, makes a copy of it the working
    // database. Besides the catalogue checks, a candidate must be newer than the working
    // catalogue (a replayed older one, however well signed, is no update) and stock at least
    // `minimumSharePercent` % as many fragrances as it (a truncated export is no update either).
    // Returns whether the working database was replaced.
    bool replaceDatabase(const QString& path, double minimumSharePercent = kDefaultMinimumSharePercent);
    static constexpr double kDefaultMinimumSharePercent = 50;
    // Removes what replacements and copies killed half-way left in the kiosk's folder (their
    // private files, by their names). Called once at launch, before any replacement can run.
    static void removeLeftovers();
    // When SQLite has found the working file damaged, replaces it from the bundle now.
    // Returns whether it did.
    bool healDamage();

    static QString databasePath();
    // Present while the working file is known to be damaged.
    static QString damageMarkerPath();

    // For command-line tools: makes `path` the working database, opened read-only and never
    // copied from the bundle. The app never calls it.
    void useFileReadOnly(const QString& path);
    std::recursive_mutex& mutex() { return m_mutex; }

    // Whether the open catalogue's search index matches its rows; the term searches use it only
    // then. Every open (so also a replacement) checks that on a thread of its own, and this
    // waits for a check still running: opening never waits for the pass over the searched
    // texts, and the first search rarely does, as it comes long after the open.
    bool searchIndexIsCurrent() { return m_searchIndexCheck.isCurrent(); }
    // Whether the open catalogue has the indexes of the fragrances in name order
    // (SearchIndex::hasNameOrders), which give a term search's first rows at once.
    bool hasNameOrders() const { return m_hasNameOrders; }
    // Whether the open catalogue has the tools' computed recommendations
    // (ComputedRecommendationTable), which fill the places the editorial rows leave empty;
    // opens the connection when needed, as a query would.
    bool hasComputedRecommendations() { return connection() && m_hasComputedRecommendations; }
    // Whether the open catalogue's side table has any text of `column` of `table` in
    // `language` (LocalizedTextManager::textsPresent, read at every open).
    // Opens the catalogue when it is not open yet, as a query would.
    bool hasLocalizedTexts(const char* table, const char* column, const QString& language);

    // Opens `reader` read-only on the working file and sets it up as the working connection,
    // for one background thread (see ReadOnlyConnection); false when it cannot be opened.
    bool openReader(SqliteDatabase& reader);
    // Counts the closes and replacements of the working database: a connection opened at an
    // earlier count may read a catalogue that is no longer the working one.
    quint64 generation() const { return m_generation.load(); }

    // Shutdown (see Services): the search index check is stopped, then waited for; the
    // connection closes with the helper.
    void stopWorkers();
    void joinWorkers();

private:
    DatabaseHelper();
    void closeConnection();
    void openWorkingFile();
    // The file the connections open: the tool's, or the working catalogue.
    QString workingPath() const;
    void markDamaged(const QString& message);
    // Why the validated candidate at `path` is no update of the working catalogue; empty when it is.
    QString rejectionAgainstWorking(const QString& path, double minimumSharePercent);
    // `read`: the texts of the open catalogue; false from a close until the next open.
    void setLocalizedTexts(QSet<QString> present, bool read);

    std::recursive_mutex m_mutex;
    SqliteDatabase m_database;
    SearchIndexCheck m_searchIndexCheck;
    std::atomic<bool> m_hasNameOrders = false;
    std::atomic<bool> m_hasComputedRecommendations = false;
    mutable std::mutex m_localizedTextsMutex;
    QSet<QString> m_localizedTexts;
    std::atomic<bool> m_localizedTextsRead = false;
    QString m_toolPath;
    bool m_reportedOpenFailure = false;
    std::atomic<quint64> m_generation = 0;
};

} // namespace olvy
