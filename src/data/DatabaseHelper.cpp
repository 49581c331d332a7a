#include "DatabaseHelper.h"

#include "data/CatalogueChecker.h"
#include "data/ComputedRecommendationTable.h"
#include "data/LocalizedText.h"
#include "data/SearchIndex.h"
#include "data/TextFolding.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/SystemLog.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimeZone>

#include <cmath>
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

// The private copies of candidates, and the temporary files of QSaveFile beside the working file.
const QStringList kLeftoverPatterns = {QStringLiteral("perfume_database.candidate-*"), QStringLiteral("perfume_database.sqlite.??????")};

// A database in WAL mode makes every connection leave a "-wal" and "-shm" beside it. The
// candidate is a whole file (a download brings no WAL with it), so marking it a rollback-journal
// database (bytes 18 and 19 of its header) changes nothing of its content.
bool convertFromWal(QFile& file)
{
    char versions[2] = {};
    if (!file.seek(18) || file.read(versions, 2) != 2 || versions[0] != 2 || versions[1] != 2)
        return true;
    const char rollback[2] = {1, 1};
    return file.seek(18) && file.write(rollback, 2) == 2 && file.flush();
}

// The working catalogue's place holds something that is not a file (a folder, a pipe, a link):
// nothing could ever be copied there, so it is moved aside, under a name of its own.
void moveAsideIfNoFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isFile() && !info.isSymLink())
        return;
    const QString aside = path + QDateTime::currentDateTimeUtc().toString(QStringLiteral("'.aside-'yyyyMMddHHmmsszzz"));
    const bool moved = std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0;
    SystemLog::write(moved ? QStringLiteral("the working catalogue's place holds no file; moved it aside to %1").arg(aside)
                           : QStringLiteral("the working catalogue's place holds no file and it cannot be moved aside"));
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
    return Services::shared().get<DatabaseHelper>([] { return std::unique_ptr<DatabaseHelper>(new DatabaseHelper); });
}

void DatabaseHelper::stopWorkers()
{
    std::lock_guard lock(m_mutex);
    m_searchIndexCheck.cancel();
}

void DatabaseHelper::joinWorkers()
{
    // Under the mutex, as an open starting another check joins the last one.
    std::lock_guard lock(m_mutex);
    m_searchIndexCheck.join();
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
        moveAsideIfNoFile(path);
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
    setLocalizedTexts(LocalizedTextManager::textsPresent(m_database), true);
}

bool DatabaseHelper::hasLocalizedTexts(const char* table, const char* column, const QString& language)
{
    if (!m_localizedTextsRead && !connection())
        return false;
    std::lock_guard lock(m_localizedTextsMutex);
    return !m_localizedTexts.isEmpty() && m_localizedTexts.contains(LocalizedTextManager::presenceKey(table, column, language));
}

void DatabaseHelper::setLocalizedTexts(QSet<QString> present, bool read)
{
    std::lock_guard lock(m_localizedTextsMutex);
    m_localizedTextsRead = read;
    m_localizedTexts = std::move(present);
}

bool DatabaseHelper::openReader(SqliteDatabase& reader)
{
    std::lock_guard lock(m_mutex);
    // The working connection makes the working file (the bundle's copy) when needed. A reader
    // that finds the file damaged marks it like the working connection does.
    if (!connection() || !openForQueries(reader, workingPath()))
        return false;
    reader.setDamageHandler([this](const QString& message) { markDamaged(message); });
    return true;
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
    setLocalizedTexts({}, false);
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

void DatabaseHelper::removeLeftovers()
{
    QDir folder(FileSystem::documentsDirectory());
    QStringList removed;
    for (const QString& name : folder.entryList(kLeftoverPatterns, QDir::Files | QDir::Hidden | QDir::System)) {
        if (folder.remove(name))
            removed << name;
    }
    if (!removed.isEmpty())
        SystemLog::write(QStringLiteral("removed %1 files left by an interrupted replacement: %2").arg(removed.size()).arg(removed.join(QStringLiteral(", "))));
}

QString DatabaseHelper::rejectionAgainstWorking(const QString& path, double minimumSharePercent)
{
    // Both files are read on quiet connections of their own: a working catalogue that cannot
    // answer (only the bundle's copy can lack a table) sets no bound, and the shared connection
    // stays free meanwhile.
    SqliteDatabase candidate(QStringLiteral("candidate"), SqliteDatabase::Reporting::Silent);
    SqliteDatabase working(QStringLiteral("catalogue"), SqliteDatabase::Reporting::Silent);
    if (!candidate.open(path, SqliteDatabase::Mode::ReadOnly))
        return QStringLiteral("can't open database");
    if (!working.open(workingPath(), SqliteDatabase::Mode::ReadOnly))
        return {};
    constexpr char kLastUpdate[] = "select max(last_update) from data_update";
    constexpr char kStocked[] = "select count(*) from fragrance where stocked = 1";
    SqliteStatement installed(working, kLastUpdate), offered(candidate, kLastUpdate);
    SqliteStatement installedStock(working, kStocked), offeredStock(candidate, kStocked);
    if (!offered.step() || !offeredStock.step())
        return {};
    // The candidate's time passed updateTimeProblem; the working one may be anything an older
    // kiosk installed, so it is only compared, never converted.
    const auto shown = [](double seconds) {
        return std::isfinite(seconds) && std::abs(seconds) < 1e11
            ? QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::utc()).toString(Qt::ISODate)
            : QString::number(seconds);
    };
    if (installed.step() && !installed.isNull(0) && !(offered.real(0) > installed.real(0)))
        return QStringLiteral("new database rejected: its last update %1 is not newer than the installed catalogue's %2")
            .arg(shown(offered.real(0)), shown(installed.real(0)));
    if (installedStock.step() && double(offeredStock.integer(0)) * 100 < double(installedStock.integer(0)) * minimumSharePercent)
        return QStringLiteral("new database rejected: it stocks %1 fragrances, fewer than %2 % of the installed catalogue's %3")
            .arg(offeredStock.integer(0))
            .arg(minimumSharePercent)
            .arg(installedStock.integer(0));
    return {};
}

bool DatabaseHelper::replaceDatabase(const QString& path, double minimumSharePercent)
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
    if (!written || !convertFromWal(candidate)) {
        SystemLog::write(notCopied);
        return false;
    }
    // Validation needs no lock: it never touches the working connection.
    QString rejection = rejectionOfCandidate(candidate.fileName());
    if (rejection.isEmpty())
        rejection = rejectionAgainstWorking(candidate.fileName(), minimumSharePercent);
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
