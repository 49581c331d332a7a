/*
 * Builds an SQLite catalogue in a temporary file and swaps it into place only once complete.
 * Callers run open(), which leaves a transaction running, add rows through the inserters that
 * inserter() hands out, then call finish(), which derives the remaining data, commits and renames.
 * Failure at any step returns false with the reason in `error`, and the destructor then deletes
 * the partial file.
 */
#include "CatalogueWriter.h"

#include "ComputedRecommendations.h"
#include "SearchTexts.h"
#include "data/CatalogueRules.h"
#include "data/SearchIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace olvy::catalog {

// Columns a and b of table t give: insert into "t" ("a", "b") values (?, ?). The database is held
// by reference, so it must outlive the inserter.
TableInserter::TableInserter(const SqliteDatabase& database, const TableInfo& table, const QStringList& columns)
    : m_database(database)
    , m_statement(database, QStringLiteral("insert into \"%1\" (\"%2\") values (%3)")
                                .arg(table.name, columns.join(QLatin1String("\", \"")),
                                     QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", "))))
{
}

qint64 TableInserter::insert(const std::vector<SqliteValue>& values, QString* error)
{
    // Values go in the order of the constructor's columns; SQLite numbers parameters from 1.
    for (size_t i = 0; i < values.size(); ++i)
        m_statement.bind(int(i) + 1, values[i]);
    if (!m_statement.run()) {
        *error = m_statement.errorMessage();
        return 0;
    }
    return m_database.lastInsertRowId();
}

CatalogueWriter::CatalogueWriter(const QString& destination)
    : m_destination(QFileInfo(destination).absoluteFilePath())
{
}

CatalogueWriter::~CatalogueWriter()
{
    if (!m_finished)
        discard();
}

// With the journal off SQLite cannot roll back, so after a failure the file is only fit for
// deletion. The negative cache size counts KiB: 262144 / 1024 = 256 MiB.
bool CatalogueWriter::open(QString* error)
{
    const QFileInfo destination(m_destination);
    if (!destination.absoluteDir().exists()) {
        *error = QStringLiteral("folder %1 does not exist").arg(destination.absolutePath());
        return false;
    }
    // A unique name beside the destination, so that the final rename stays on one file system.
    QTemporaryFile reserved(m_destination + QStringLiteral(".XXXXXX"));
    // Otherwise `reserved` would delete the file when open() returns.
    reserved.setAutoRemove(false);
    if (!reserved.open()) {
        *error = reserved.errorString();
        return false;
    }
    // Stored before the database opens, so that discard() can remove the file if a later step
    // fails.
    m_temporaryPath = reserved.fileName();
    reserved.close();
    // The file is private until it is renamed into place, so it needs no journal.
    return m_database.open(m_temporaryPath, SqliteDatabase::Mode::Create, error)
        && m_database.exec("pragma journal_mode = off; pragma synchronous = off; pragma cache_size = -262144;", error)
        && m_database.exec(CatalogueSchema::shippedSql(), error)
        && m_database.exec("begin", error);
}

// The reference survives further calls, because the vector holds pointers, but ends with finish().
// `table` must be in the shipped schema.
TableInserter& CatalogueWriter::inserter(const QString& table, const QStringList& columns)
{
    m_inserters.push_back(std::make_unique<TableInserter>(database(), *CatalogueSchema::shipped().table(table), columns));
    return *m_inserters.back();
}

bool CatalogueWriter::finish(double lastUpdate, QString* error)
{
    m_inserters.clear();
    TableInserter update(database(), *CatalogueSchema::shipped().table(QLatin1String(kDataUpdateTable)),
                         {QStringLiteral("last_update")});
    // The chain stops at the first failure, keeping that step's message in `error`.
    if (update.insert({lastUpdate}, error) == 0 || !SearchTexts::fillEmpty(m_database.handle(), error)
        || !SearchIndex::create(m_database.handle(), error) || !writeComputedRecommendations(m_database, error)
        || !m_database.exec("commit", error) || !m_database.exec("pragma optimize;", error))
        return false;
    m_database.close();
    // The reserved temporary file is private to its owner; a catalogue is for everyone to read.
    QFile::setPermissions(m_temporaryPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther);
    // std::rename replaces an existing destination on POSIX systems, whereas QFile::rename refuses
    // to.
    if (std::rename(QFile::encodeName(m_temporaryPath).constData(), QFile::encodeName(m_destination).constData()) != 0) {
        *error = QStringLiteral("cannot rename %1 to %2: %3").arg(m_temporaryPath, m_destination, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_finished = true;
    return true;
}

void CatalogueWriter::discard()
{
    m_inserters.clear();
    m_database.close();
    // The path is still empty if open() never reserved a file.
    if (!m_temporaryPath.isEmpty())
        QFile::remove(m_temporaryPath);
}

} // namespace olvy::catalog
