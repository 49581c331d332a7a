#pragma once

#include <QString>

#include <mutex>

struct sqlite3;

namespace olvy {

// Posted, without payload, before the working database is closed or replaced.
inline const QString kDatabaseShutdownNotification = QStringLiteral("kDatabaseShutdownNotification");

// The one process-wide connection to the working catalogue.
// Every whole query, every closeStatements() and every replacement runs under mutex(),
// so background work and the main thread never see a torn state.
class DatabaseHelper {
public:
    static DatabaseHelper& sharedInstance();

    // The open connection, opening it (and copying the bundled file on first use) if needed;
    // null when the file cannot be opened.
    sqlite3* database();
    void closeDatabase();
    // Validates the candidate at `path` and, if it passes, makes a copy of it the working
    // database. Returns whether the working database was replaced.
    bool replaceDatabase(const QString& path);

    static QString databasePath();

    // For command-line tools: makes `path` the working database, opened read-only and never
    // copied from the bundle. The app never calls it.
    void useFileReadOnly(const QString& path);
    std::recursive_mutex& mutex() { return m_mutex; }

private:
    DatabaseHelper() = default;
    void closeConnection();

    std::recursive_mutex m_mutex;
    sqlite3* m_handle = nullptr;
    QString m_toolPath;
};

} // namespace olvy
