#include "DatabaseHelper.h"

#include "data/CatalogueChecker.h"
#include "data/ComputedRecommendationTable.h"
#include "data/SearchIndex.h"
#include "data/TextFolding.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SystemLog.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include <sqlite3.h>

namespace olvy {

namespace {

// No query of the kiosk takes more than a few milliseconds; one that runs for this long is
// stopped (it fails, reported), so that no catalogue can hold the connection lock for good.
constexpr int kQueryTimeLimitMs = 5000;

// Copies `source` into the open `destination`; false when `source` cannot be read.
bool copyInto(const QString& source, QFile& destination, bool* written)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    *written = true;
    char buffer[1 << 16];
    for (qint64 n; (n = in.read(buffer, sizeof buffer)) != 0;) {
        if (n < 0 || destination.write(buffer, n) != n) {
            *written = false;
            break;
        }
    }
    *written = *written && destination.flush();
    return true;
}

// The problems of a rejected candidate named in its one log line.
constexpr size_t kProblemsLogged = 3;

// Opens the candidate on a trial connection; returns the rejection line, or empty when it passes.
QString rejectionOfCandidate(const QString& path)
{
    SqliteDatabase trial(QStringLiteral("candidate"), SqliteDatabase::Reporting::Silent);
    if (!trial.open(path, SqliteDatabase::Mode::ReadOnly))
        return QStringLiteral("can't open database");
    if (!SqliteStatement(trial, "select * from data_update").isValid())
        return QStringLiteral("new database doesn't have the correct table");
    // A truncated download can still prepare; only a full check of its pages tells.
    SqliteStatement check(trial, "PRAGMA quick_check");
    if (!check.step() || check.text(0) != QLatin1String("ok"))
        return QStringLiteral("new database failed its integrity check");
    // Then the rules of `olvy-catalog check`: a catalogue the app cannot use is no update.
    const catalog::Problems problems = catalog::CatalogueChecker::check(path, catalog::CatalogueChecker::SearchIndexRule::MayBeMissing);
    if (problems.empty())
        return {};
    QStringList messages;
    for (size_t i = 0; i < problems.size() && i < kProblemsLogged; ++i)
        messages.append(problems[i].message);
    if (problems.size() > kProblemsLogged)
        messages.append(QStringLiteral("%1 more").arg(problems.size() - kProblemsLogged));
    return QStringLiteral("new database rejected: %1").arg(messages.join(QStringLiteral("; ")));
}

// Whether the file at `path` is a catalogue the app can start from: a database with a readable
// data_update row. An empty file left by a failed copy is not.
bool isUsableWorkingFile(const QString& path)
{
    SqliteDatabase trial(QStringLiteral("catalogue"), SqliteDatabase::Reporting::Silent);
    if (QFileInfo(path).size() == 0 || !trial.open(path, SqliteDatabase::Mode::ReadOnly))
        return false;
    SqliteStatement row(trial, "select last_update from data_update");
    return row.step();
}

// What every connection to the catalogue needs before the query managers use it.
void setUpForQueries(SqliteDatabase& database)
{
    // The catalogue is read far more than written: mapping it saves a copy of every page read,
    // which is most of the cost of fetching the rows a search found.
    database.exec("pragma mmap_size = 268435456");
    // Without fold() every search statement fails to prepare and finds nothing: say so.
    if (!TextFolding::registerFunction(database.handle()))
        database.report(SQLITE_ERROR, QStringLiteral("registering the search folding"));
}

// Opens `reader` read-only on the catalogue at `path`, for queries of a thread of its own.
bool openForQueries(SqliteDatabase& reader, const QString& path)
{
    if (!reader.open(path, SqliteDatabase::Mode::ReadOnly))
        return false;
    // Bounded like every query on the shared connection: an endless read stops on its own.
    reader.setStepTimeLimit(kQueryTimeLimitMs);
    setUpForQueries(reader);
    return true;
}

} // namespace

DatabaseHelper::DatabaseHelper()
    : m_database(QStringLiteral("catalogue"))
{
    m_database.setStepTimeLimit(kQueryTimeLimitMs);
    m_database.setDamageHandler([this](const QString& message) { markDamaged(message); });
}

DatabaseHelper& DatabaseHelper::sharedInstance()
{
    static DatabaseHelper helper;
    return helper;
}

QString DatabaseHelper::databasePath()
{
    return QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("perfume_database.sqlite"));
}

QString DatabaseHelper::damageMarkerPath()
{
    return QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("perfume_database.damaged"));
}

SqliteDatabase* DatabaseHelper::connection()
{
    std::lock_guard lock(m_mutex);
    if (!m_database.isOpen())
        openWorkingFile();
    return m_database.isOpen() ? &m_database : nullptr;
}

sqlite3* DatabaseHelper::database()
{
    SqliteDatabase* open = connection();
    return open ? open->handle() : nullptr;
}

void DatabaseHelper::openWorkingFile()
{
    QString error;
    if (!m_toolPath.isEmpty()) {
        m_database.open(m_toolPath, SqliteDatabase::Mode::ReadOnly, &error);
    } else {
        const QString path = databasePath();
        const bool damaged = QFileInfo::exists(damageMarkerPath());
        if (QFileInfo(path).isFile() && (damaged || !isUsableWorkingFile(path))) {
            SystemLog::write(QStringLiteral("the working catalogue is %1; copying it again from the bundle")
                                 .arg(damaged ? QStringLiteral("damaged") : QStringLiteral("unusable")));
            QFile::remove(path);
        }
        if (!QFileInfo::exists(path)) {
            const QString bundled = Bundle::mainBundle().pathForResource(QStringLiteral("perfume_database"), QStringLiteral("sqlite"));
            if (!bundled.isEmpty() && FileSystem::copyAtomically(bundled, path))
                QFile::remove(damageMarkerPath());
        }
        // Never created here: an empty file would pass for a catalogue at every later launch.
        // Read-only: nothing but a replacement changes the working catalogue.
        m_database.open(path, SqliteDatabase::Mode::ReadOnly, &error);
    }
    if (!m_database.isOpen()) {
        // Once until a connection opens, not at every query of a kiosk without a catalogue.
        if (!m_reportedOpenFailure)
            SystemLog::write(QStringLiteral("catalogue: can't open the working catalogue: %1").arg(error));
        m_reportedOpenFailure = true;
        return;
    }
    m_reportedOpenFailure = false;
    setUpForQueries(m_database);
    m_searchIndexCheck.start([path = workingPath()](SqliteDatabase& reader) { return openForQueries(reader, path); });
    // A look at the schema only, unlike the index check.
    m_hasNameOrders = SearchIndex::hasNameOrders(m_database.handle());
    m_hasComputedRecommendations = ComputedRecommendationTable::exists(m_database.handle());
}

bool DatabaseHelper::openReader(SqliteDatabase& reader)
{
    std::lock_guard lock(m_mutex);
    // The working connection makes the working file (the bundle's copy) when needed.
    return connection() && openForQueries(reader, workingPath());
}

QString DatabaseHelper::workingPath() const
{
    return m_toolPath.isEmpty() ? databasePath() : m_toolPath;
}

void DatabaseHelper::markDamaged(const QString& message)
{
    if (!m_toolPath.isEmpty() || QFileInfo::exists(damageMarkerPath()))
        return;
    SystemLog::write(QStringLiteral("the working catalogue is damaged (%1); it is copied again from the bundle at the next start or data check")
                         .arg(message));
    FileSystem::writeAtomically(damageMarkerPath(), message.toUtf8());
}

bool DatabaseHelper::healDamage()
{
    std::lock_guard lock(m_mutex);
    if (!m_toolPath.isEmpty() || !QFileInfo::exists(damageMarkerPath()))
        return false;
    closeConnection();
    return connection() != nullptr;
}

void DatabaseHelper::closeConnection()
{
    ++m_generation;
    m_searchIndexCheck.cancel();
    // Until the next open, which checks again (a reader opens the working connection first).
    m_hasNameOrders = false;
    m_hasComputedRecommendations = false;
    NotificationCenter::defaultCenter().post(kDatabaseShutdownNotification);
    m_database.close();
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
    const QString notCopied = QStringLiteral("could not copy the new database into place; keeping the old one");
    if (!QFileInfo::exists(path)) {
        SystemLog::write(QStringLiteral("no new database"));
        return false;
    }
    // The candidate is first copied to a private file beside the working one; that file is
    // validated and then renamed over the working file. What is installed is exactly what was
    // validated, whatever writes `path` meanwhile, and a failed copy leaves the old file.
    QTemporaryFile candidate(QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("perfume_database.candidate-XXXXXX")));
    bool written = false;
    if (!candidate.open()) {
        SystemLog::write(notCopied);
        return false;
    }
    if (!copyInto(path, candidate, &written)) {
        SystemLog::write(QStringLiteral("can't open database"));
        return false;
    }
    if (!written) {
        SystemLog::write(notCopied);
        return false;
    }
    // Validation needs no lock: it never touches the working connection.
    const QString rejection = rejectionOfCandidate(candidate.fileName());
    if (!rejection.isEmpty()) {
        SystemLog::write(rejection);
        return false;
    }

    std::lock_guard lock(m_mutex);
    closeConnection();
    const bool renamed = std::rename(QFile::encodeName(candidate.fileName()).constData(),
                                     QFile::encodeName(databasePath()).constData()) == 0;
    if (renamed) {
        candidate.setAutoRemove(false);
        QFile::remove(damageMarkerPath());
    } else {
        SystemLog::write(notCopied);
    }
    connection();
    return renamed;
}

} // namespace olvy
