#include "DatabaseHelper.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SystemLog.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace olvy {

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;

// Opens the candidate on a trial connection; returns the rejection line, or empty when it passes.
QString rejectionOfCandidate(const QString& path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("no new database");

    sqlite3* trial = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &trial, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(trial);
        return QStringLiteral("can't open database");
    }
    QString rejection;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(trial, "select * from data_update", -1, &statement, nullptr) != SQLITE_OK) {
        rejection = QStringLiteral("new database doesn't have the correct table");
    } else {
        sqlite3_finalize(statement);
        statement = nullptr;
        // A truncated download can still prepare; only a full check of its pages tells.
        const bool intact = sqlite3_prepare_v2(trial, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW
            && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
        if (!intact)
            rejection = QStringLiteral("new database failed its integrity check");
    }
    sqlite3_finalize(statement);
    sqlite3_close(trial);
    return rejection;
}

// The connection to `path`, or null (the half-opened handle closed) when it cannot be opened.
sqlite3* openConnection(const QString& path, int flags)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return nullptr;
    }
    // The catalogue is read far more than written: mapping it saves a copy of every page read,
    // which is most of the cost of fetching the rows a search found.
    sqlite3_exec(handle, "pragma mmap_size = 268435456", nullptr, nullptr, nullptr);
    return handle;
}

} // namespace

DatabaseHelper& DatabaseHelper::sharedInstance()
{
    static DatabaseHelper helper;
    return helper;
}

QString DatabaseHelper::databasePath()
{
    return QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("perfume_database.sqlite"));
}

sqlite3* DatabaseHelper::database()
{
    std::lock_guard lock(m_mutex);
    if (m_handle)
        return m_handle;

    if (!m_toolPath.isEmpty())
        return m_handle = openConnection(m_toolPath, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
    const QString path = databasePath();
    if (!QFileInfo::exists(path)) {
        const QString bundled = Bundle::mainBundle().pathForResource(QStringLiteral("perfume_database"), QStringLiteral("sqlite"));
        if (!bundled.isEmpty())
            FileSystem::copyAtomically(bundled, path);
    }
    return m_handle = openConnection(path, kOpenFlags);
}

void DatabaseHelper::closeConnection()
{
    NotificationCenter::defaultCenter().post(kDatabaseShutdownNotification);
    sqlite3_close(m_handle);
    m_handle = nullptr;
}

void DatabaseHelper::useFileReadOnly(const QString& path)
{
    std::lock_guard lock(m_mutex);
    closeConnection();
    m_toolPath = path;
}

void DatabaseHelper::closeDatabase()
{
    std::lock_guard lock(m_mutex);
    closeConnection();
}

bool DatabaseHelper::replaceDatabase(const QString& path)
{
    // Validation needs no lock: it never touches the working connection.
    const QString rejection = rejectionOfCandidate(path);
    if (!rejection.isEmpty()) {
        SystemLog::write(rejection);
        return false;
    }

    std::lock_guard lock(m_mutex);
    closeConnection();
    // The copy lands beside the working file and is renamed over it, so a failed copy
    // leaves the old working file in place.
    const bool copied = FileSystem::copyAtomically(path, databasePath());
    if (!copied)
        SystemLog::write(QStringLiteral("could not copy the new database into place; keeping the old one"));
    database();
    return copied;
}

} // namespace olvy
