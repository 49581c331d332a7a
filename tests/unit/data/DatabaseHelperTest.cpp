/*
 * Exercises how DatabaseHelper creates, replaces, repairs and closes the working catalogue, using
 * real SQLite files in a temporary home. The tests tell files apart by their last_update value:
 * the bundled file says 1000, so reading 1000 means the bundle's copy is serving, and other values
 * mark candidates or planted working files. Many tests also capture the system log and compare it
 * exactly, so an extra or repeated line fails them. The shared helper and the prepared statements
 * of DataUpdateManager outlive single calls, which makes the order of queries, closes and manager
 * lifetimes matter throughout.
 */
#include "data/DataUpdateManager.h"
#include "data/DatabaseHelper.h"
#include "data/FragranceManager.h"
#include "data/SearchIndex.h"
#include "data/ReadOnlyConnection.h"
#include "data/Statement.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/SystemLog.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTimeZone>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

using namespace olvy;

namespace {

QString updateTable(double seconds)
{
    // Fixed notation with no decimals writes the seconds out in full; the default number format
    // would turn a present-day time into a rounded exponent form.
    return QStringLiteral("create table data_update (last_update real); insert into data_update values (%1);").arg(seconds, 0, 'f', 0);
}

// A table of `rows` long distinct texts, to give a file pages beyond its schema.
QString fillerRows(int rows)
{
    QString sql = QStringLiteral("create table filler (t text);");
    // The number in front keeps the texts distinct although the letters repeat after 26 rows: row
    // 27 is "27" followed by 200 times 'b'. 400 rows come to about 80 kB of text.
    for (int i = 0; i < rows; ++i)
        sql += QStringLiteral("insert into filler values ('%1%2');").arg(i).arg(QString(200, QLatin1Char('a' + i % 26)));
    return sql;
}

// Gives each test a fresh home with a bundled database but no working file, so the first query in
// a test triggers the copy from the bundle.
class DatabaseHelperTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The shared helper outlives each test, so a handle left open earlier would still point
        // into a home that is gone.
        DatabaseHelper::sharedInstance().closeDatabase();
        test::createDatabase(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")), updateTable(1000));
    }
    void TearDown() override { DatabaseHelper::sharedInstance().closeDatabase(); }

    // Each call uses the same path, so a test can hold one such candidate at a time; a later call
    // puts new content behind a path returned earlier.
    QString candidate(const QString& sql)
    {
        QString path = home.filePath(QStringLiteral("candidate.sqlite"));
        test::createDatabase(path, sql);
        return path;
    }
    // A whole catalogue, as an update brings it, last updated at `seconds`.
    QString catalogueCandidate(double seconds)
    {
        QString path = home.filePath(QStringLiteral("catalogue-candidate.sqlite"));
        // The stocked fragrance matters: the replacement compares the number of stocked fragrances
        // with the installed catalogue's, and installable catalogues have at least one.
        test::createCatalogue(path, QStringLiteral("insert into data_update values (%1); insert into fragrance (id, stocked) values (1, 1);").arg(seconds, 0, 'f', 0));
        return path;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the database is closed
    // before its folder goes.
    test::TemporaryHome home;
};

// Reads the time through a temporary manager, or gives -1 when there is no date. Destroying that
// manager drops the prepared statements of its whole class on the shared connection, so a test
// that counts statements must run its own query after calling this.
qint64 lastUpdateSeconds()
{
    const auto date = DataUpdateManager().lastUpdateDate();
    return date ? date->toSecsSinceEpoch() : -1;
}

TEST_F(DatabaseHelperTest, FirstUseCopiesTheBundledFileOnceAndKeepsTheHandle)
{
    const QString working = DatabaseHelper::databasePath();
    // Asking for the path creates nothing; the copy is made when the handle is first requested.
    ASSERT_FALSE(QFile::exists(working));
    sqlite3* first = DatabaseHelper::sharedInstance().database();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(QFile::exists(working));
    EXPECT_EQ(lastUpdateSeconds(), 1000);

    // A changed bundle is not copied again: the working file stays.
    test::createDatabase(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")), updateTable(2000));
    // The same pointer shows that the open handle is reused rather than reopened.
    EXPECT_EQ(DatabaseHelper::sharedInstance().database(), first);
    DatabaseHelper::sharedInstance().closeDatabase();
    // Closing forces a real reopen, so this reads the file on disk: 1000 is the first copy, where
    // 2000 would mean the changed bundle had been copied over it.
    EXPECT_EQ(lastUpdateSeconds(), 1000);
}

TEST_F(DatabaseHelperTest, CloseEmptiesEverySlotOfEveryLiveManagerAndTheNextQueryReopens)
{
    // Two managers of one class show that statements are counted by class: after the close only
    // `second` queries, yet `first` reports one prepared statement again.
    DataUpdateManager first;
    DataUpdateManager second;
    first.lastUpdateDate();
    EXPECT_EQ(first.preparedStatementCount(), 1);
    DatabaseHelper::sharedInstance().closeDatabase();
    EXPECT_EQ(first.preparedStatementCount(), 0);
    EXPECT_EQ(second.preparedStatementCount(), 0);
    // No explicit reopen is needed; the query itself opens the database and prepares its statement
    // again.
    EXPECT_EQ(second.lastUpdateDate()->toSecsSinceEpoch(), 1000);
    EXPECT_EQ(first.preparedStatementCount(), 1);
}

TEST_F(DatabaseHelperTest, DestroyingOneManagerDropsTheStatementsOfItsClass)
{
    DataUpdateManager kept;
    kept.lastUpdateDate();
    { DataUpdateManager other; }
    // `other` ran no query, yet its destruction empties the slots `kept` had filled. The next
    // query on `kept` prepares afresh, so the cost is a new prepare and not a wrong result.
    EXPECT_EQ(kept.preparedStatementCount(), 0);
    EXPECT_EQ(kept.lastUpdateDate()->toSecsSinceEpoch(), 1000);
}

TEST_F(DatabaseHelperTest, RejectedCandidatesLeaveTheWorkingDatabaseAndItsStatements)
{
    // `make` builds the bad candidate inside the test's home and returns its path; `line` is the
    // single log line the refusal must write.
    struct Case {
        const char* what;
        std::function<QString(DatabaseHelperTest&)> make;
        QString line;
    };
    const std::vector<Case> cases = {
        {"missing file", [](DatabaseHelperTest& t) { return t.home.filePath(QStringLiteral("absent.sqlite")); },
         QStringLiteral("no new database")},
        {"a directory", [](DatabaseHelperTest& t) {
             QString dir = t.home.filePath(QStringLiteral("dir.sqlite"));
             QDir().mkpath(dir);
             return dir;
         }, QStringLiteral("can't open database")},
        {"no data_update", [](DatabaseHelperTest& t) { return t.candidate(QStringLiteral("create table other (x);")); },
         QStringLiteral("new database doesn't have the correct table")},
        {"not a database", [](DatabaseHelperTest& t) {
             // Opening this file succeeds because SQLite does not read the content until the first
             // statement, so the refusal comes from the data_update check and shares its line with
             // the case above.
             QString path = t.home.filePath(QStringLiteral("text.sqlite"));
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             file.write(QByteArray(4096, 'x'));
             return path;
         }, QStringLiteral("new database doesn't have the correct table")},
        {"damaged pages", [](DatabaseHelperTest& t) {
             // The schema page survives, so the candidate prepares; the table pages behind it do not.
             QString path = t.candidate(updateTable(5000) + fillerRows(400));
             // With 400 filler rows the middle of the file lies well inside the filler table, away
             // from the schema page and the small data_update table.
             test::damageMiddlePage(path);
             return path;
         }, QStringLiteral("new database failed its integrity check")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataUpdateManager manager;
        ASSERT_EQ(lastUpdateSeconds(), 1000);
        // Prepares the statement again, since the temporary manager inside lastUpdateSeconds() has
        // just dropped it. Without this the count of 1 below could not hold.
        manager.lastUpdateDate();
        const QString path = c.make(*this);
        // The capture starts after the candidate is built, so it holds what the replacement itself
        // logs.
        SystemLog::Capture log;
        EXPECT_FALSE(DatabaseHelper::sharedInstance().replaceDatabase(path));
        EXPECT_EQ(log.lines(), QStringList{c.line});
        // Must come before the next lastUpdateSeconds(), whose temporary manager would bring the
        // count to 0 whatever the replacement did.
        EXPECT_EQ(manager.preparedStatementCount(), 1);
        EXPECT_EQ(lastUpdateSeconds(), 1000);
    }
}

TEST_F(DatabaseHelperTest, CandidatesTheAppCannotUseAreRejectedWithOneLineAndTheWorkingFileKept)
{
    // Newer than the bundle's 1000 and not in the future, so in the cases that use it the time
    // gives no reason for refusal and the planted fault has to be the one reported.
    const QString update = QStringLiteral("insert into data_update values (%1);").arg(test::kUpdateTime + 7000);
    const QString stocked = QStringLiteral("insert into fragrance (id, stocked) values (1, 1);");
    // The recursive query has no end, so reading any full result from this view would hang. The
    // check therefore has to look at the kind of object before it queries the content.
    QString endlessView = test::replacingTable(
        QStringLiteral("fragrance"),
        QStringLiteral("create view fragrance as with recursive n(i) as (select 1 union all select i + 1 from n) select i as id from n;"));
    // SQLite cannot index a view, so the schema's index statements on fragrance would make the
    // script fail before there was a candidate to test.
    endlessView.remove(QRegularExpression(QStringLiteral("create index \\w+ on fragrance \\([a-z_]+\\);")));
    // Two days is 172800 seconds, clearly past the one day of tolerance that the expected line
    // names, even if the test runs slowly.
    const qint64 twoDaysAhead = QDateTime::currentSecsSinceEpoch() + qint64(2) * 86400;
    struct Case {
        const char* what;
        QString sql;
        QString problem;  // named in the line "new database rejected: ..."
    };
    // Each case breaks one thing in an otherwise complete schema. The swapped columns give two
    // findings, joined by "; " in one line. The text 'three' can be stored in an integer column
    // because SQLite converts values only where it can, so the check must look at the stored
    // values and not just the declared types.
    const std::vector<Case> cases = {
        {"no fragrance table", test::replacingTable(QStringLiteral("fragrance"), QString()).remove(QRegularExpression(QStringLiteral("create index \\w+ on fragrance \\([a-z_]+\\);"))) + update,
            QStringLiteral("table fragrance is missing")},
        {"fragrance an endless view", endlessView + update, QStringLiteral("fragrance is a view, not a table")},
        {"columns swapped", test::replacingTable(QStringLiteral("gender"), QStringLiteral("create table gender (name text, id integer, last_modified real);")) + update + stocked,
            QStringLiteral("gender: column 0 is name, expected id; gender: column 1 is id, expected name")},
        {"text in a number column", test::schemaSql() + update + stocked + QStringLiteral("insert into family (id, name) values ('three', 'Woody');"),
            QStringLiteral("family.id holds 1 values that are not integer")},
        {"no update row", test::schemaSql() + stocked, QStringLiteral("data_update has no row; it needs one with the time of the last update")},
        {"two update rows", test::schemaSql() + stocked + QStringLiteral("insert into data_update values (%1), (%2);").arg(test::kUpdateTime + 7000).arg(test::kUpdateTime + 8000),
            QStringLiteral("data_update has 2 rows, expected one")},
        {"an update time two days ahead", test::schemaSql() + stocked + QStringLiteral("insert into data_update values (%1);").arg(twoDaysAhead),
            QStringLiteral("data_update.last_update is %1, more than a day from now")
                .arg(QDateTime::fromSecsSinceEpoch(twoDaysAhead, QTimeZone::utc()).toString(Qt::ISODate))},
    };
    // One manager serves the whole loop, and lastUpdateSeconds() is avoided here, because its
    // temporary manager would drop the statement counted after each refusal.
    DataUpdateManager manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also makes the first pass open the database, so the working file exists before its bytes
        // are read.
        ASSERT_EQ(manager.lastUpdateDate()->toSecsSinceEpoch(), 1000);
        const QByteArray working = [] {
            QFile file(DatabaseHelper::databasePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        SystemLog::Capture log;
        EXPECT_FALSE(DatabaseHelper::sharedInstance().replaceDatabase(candidate(c.sql)));
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("new database rejected: ") + c.problem});
        EXPECT_EQ(manager.preparedStatementCount(), 1);
        QFile file(DatabaseHelper::databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Comparing whole contents catches any write to the working file, even one that leaves
        // last_update as it was.
        EXPECT_EQ(file.readAll(), working);
    }
    // Refused candidates must leave no temporary copy in the documents folder either.
    EXPECT_TRUE(QDir(FileSystem::documentsDirectory()).entryList({QStringLiteral("*candidate*")}, QDir::Files).isEmpty());
}

// A candidate that passes every check of its own is still no update when it is older than the
// installed catalogue (a replayed file, however well signed) or would leave most products out.
TEST_F(DatabaseHelperTest, CandidatesThatAreNoUpdateOfTheInstalledCatalogueAreRefusedWithTheirLine)
{
    // Makes four fragrances of which the first `stocked` are in stock, under a file name carrying
    // both values, so that each combination has its own file.
    const auto catalogue = [this](qint64 seconds, int stocked) {
        QString rows = QStringLiteral("insert into data_update values (%1);").arg(seconds);
        for (int id = 1; id <= 4; ++id)
            rows += QStringLiteral("insert into fragrance (id, stocked) values (%1, %2);").arg(id).arg(id <= stocked ? 1 : 0);
        QString path = home.filePath(QStringLiteral("c%1-%2.sqlite").arg(seconds).arg(stocked));
        test::createCatalogue(path, rows);
        return path;
    };
    const qint64 installed = test::kUpdateTime + 7000;
    // Sets the baseline the cases are measured against: 4 stocked fragrances at time `installed`.
    ASSERT_TRUE(DatabaseHelper::sharedInstance().replaceDatabase(catalogue(installed, 4)));
    const auto iso = [](qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(Qt::ISODate); };
    struct Case {
        const char* what;
        qint64 seconds;
        int stocked;
        // The smallest stock accepted, as a percentage of the installed catalogue's stock.
        double share;
        QString line;  // empty: installed
    };
    // One stocked fragrance against four is 25 %: below a share of 50 it is refused, at a share of
    // 25 it passes because it is not fewer. An equal time is refused like an older one. The
    // accepted case must stay last, since it replaces the baseline the others rely on.
    const Case cases[] = {
        {"a year older", installed - qint64(365) * 86400, 4, 50,
         QStringLiteral("new database rejected: its last update %1 is not newer than the installed catalogue's %2").arg(iso(installed - qint64(365) * 86400), iso(installed))},
        {"as old", installed, 4, 50,
         QStringLiteral("new database rejected: its last update %1 is not newer than the installed catalogue's %2").arg(iso(installed), iso(installed))},
        {"a quarter of the stock", installed + 1, 1, 50,
         QStringLiteral("new database rejected: it stocks 1 fragrances, fewer than 50 % of the installed catalogue's 4")},
        {"a quarter, with a share set lower", installed + 1, 1, 25, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemLog::Capture log;
        // An empty `line` doubles as the expected success, so the accepted case must also log
        // nothing.
        EXPECT_EQ(DatabaseHelper::sharedInstance().replaceDatabase(catalogue(c.seconds, c.stocked), c.share), c.line.isEmpty());
        EXPECT_EQ(log.lines(), c.line.isEmpty() ? QStringList() : QStringList{c.line});
        EXPECT_EQ(lastUpdateSeconds(), c.line.isEmpty() ? c.seconds : installed);
    }
}

// A WAL candidate is installed as a rollback-journal file: no "-wal" or "-shm" is ever left.
TEST_F(DatabaseHelperTest, AWalCandidateLeavesNothingBesideTheWorkingFile)
{
    const QString path = catalogueCandidate(test::kUpdateTime + 7000);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // WAL mode is recorded in the database file itself, so it would carry over to a plain copy and
    // come back whenever that copy is opened.
    ASSERT_EQ(sqlite3_exec(db, "pragma journal_mode = wal", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closing the last connection moves the WAL content into the main file, which leaves the
    // candidate complete as a single file.
    sqlite3_close(db);
    EXPECT_TRUE(DatabaseHelper::sharedInstance().replaceDatabase(path));
    EXPECT_EQ(lastUpdateSeconds(), test::kUpdateTime + 7000);
    DatabaseHelper::sharedInstance().closeDatabase();
    // Reading after a reopen leaves a connection open while the folder is listed, which is when a
    // database still in WAL mode would show its side files.
    EXPECT_EQ(lastUpdateSeconds(), test::kUpdateTime + 7000);
    EXPECT_EQ(QDir(FileSystem::documentsDirectory()).entryList(QDir::Files), QStringList{QStringLiteral("perfume_database.sqlite")});
}

// What a replacement killed half-way leaves goes at the next start, and nothing else does.
TEST_F(DatabaseHelperTest, LeftoversOfKilledReplacementsAreRemovedWithOneLine)
{
    const QDir documents(FileSystem::documentsDirectory());
    const QStringList leftovers = {QStringLiteral("perfume_database.candidate-Ab12Cd"), QStringLiteral("perfume_database.candidate-Ab12Cd-journal"),
                                   QStringLiteral("perfume_database.sqlite.x1Y2z3")};
    // Near misses that must survive: a candidate suffix on another base name, a file that was
    // moved aside, and a name with an unrelated ending.
    const QStringList kept = {QStringLiteral("notes.candidate-Ab12Cd"), QStringLiteral("perfume_database.sqlite.aside-20270104101500000"),
                              QStringLiteral("perfume_database.damaged")};
    for (const QString& name : leftovers + kept) {
        QFile file(documents.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    SystemLog::Capture log;
    DatabaseHelper::removeLeftovers();
    // The line lists the removed names in the order of `leftovers`, which is written in name
    // order; keep it so when adding one.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("removed 3 files left by an interrupted replacement: ") + leftovers.join(QStringLiteral(", "))});
    for (const QString& name : leftovers)
        EXPECT_FALSE(documents.exists(name)) << qPrintable(name);
    for (const QString& name : kept)
        EXPECT_TRUE(documents.exists(name)) << qPrintable(name);
}

TEST_F(DatabaseHelperTest, AcceptedCandidateIsReadByTheNextQueryAndStaysInPlace)
{
    DataUpdateManager manager;
    // Prepares a statement on the old file, so the later read through the same manager shows that
    // the replacement makes it prepare again on the new one.
    EXPECT_EQ(manager.lastUpdateDate()->toSecsSinceEpoch(), 1000);
    const QString path = catalogueCandidate(test::kUpdateTime + 7000);
    EXPECT_TRUE(DatabaseHelper::sharedInstance().replaceDatabase(path));
    EXPECT_EQ(manager.lastUpdateDate()->toSecsSinceEpoch(), test::kUpdateTime + 7000);
    // The candidate is copied, not moved: its file still belongs to the caller afterwards.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QDir(FileSystem::documentsDirectory()).entryList({QStringLiteral("*.sqlite.*")}, QDir::Files).size());
}

TEST_F(DatabaseHelperTest, AFailedCopyIsReportedAsNoReplacement)
{
    DatabaseHelper::sharedInstance().closeDatabase();
    // Nothing can be renamed over a folder standing where the working file goes.
    QDir().mkpath(DatabaseHelper::databasePath());
    const QString path = catalogueCandidate(test::kUpdateTime + 7000);
    SystemLog::Capture log;
    EXPECT_FALSE(DatabaseHelper::sharedInstance().replaceDatabase(path));
    // Taken before the next query, so both lines come from within replaceDatabase: after the
    // failed copy it already reopens the catalogue and clears the folder away.
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join(u'\n'));
    EXPECT_EQ(lines[0], QStringLiteral("could not copy the new database into place; keeping the old one"));
    // The folder is no working catalogue either: it goes aside and the bundle's copy serves.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("the working catalogue's place holds no file; moved it aside to ") + DatabaseHelper::databasePath()))
        << qPrintable(lines[1]);
    // The bundle's time, not the candidate's: a failed copy must not pass for an update.
    EXPECT_EQ(lastUpdateSeconds(), 1000);
}

TEST_F(DatabaseHelperTest, WhateverIsNoFileWhereTheWorkingCatalogueBelongsIsMovedAsideAndTheBundleCopied)
{
    // `make` puts the unsuitable object at the path it is given, which the loop has cleared
    // beforehand.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
    };
    const std::vector<Case> cases = {
        {"a folder with a file in it", [](const QString& path) {
             // A folder with content cannot be removed like an empty one, so it shows that the
             // whole folder is moved.
             QDir().mkpath(path);
             test::createDatabase(QDir(path).filePath(QStringLiteral("inside.sqlite")), updateTable(test::kUpdateTime));
         }},
        {"a pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a link to a catalogue elsewhere", [this](const QString& path) {
             const QString elsewhere = home.filePath(QStringLiteral("elsewhere.sqlite"));
             // The link leads to a readable database with another time, so following it would give
             // kUpdateTime instead of the expected 1000.
             test::createDatabase(elsewhere, updateTable(test::kUpdateTime));
             ASSERT_TRUE(QFile::link(elsewhere, path));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseHelper::sharedInstance().closeDatabase();
        const QString working = DatabaseHelper::databasePath();
        // Clears the regular file the previous pass copied from the bundle; on the first pass
        // there is nothing to remove.
        QFile::remove(working);
        c.make(working);
        SystemLog::Capture log;
        EXPECT_EQ(lastUpdateSeconds(), 1000);
        // isFile() follows links, so a link to a regular file would satisfy it; the second test
        // rules that out.
        EXPECT_TRUE(QFileInfo(working).isFile() && !QFileInfo(working).isSymLink());
        ASSERT_EQ(log.lines().size(), 1) << qPrintable(log.lines().join(u'\n'));
        // Takes all the text after the separator, which is the path the object was moved to.
        const QString aside = log.lines()[0].section(QStringLiteral(" moved it aside to "), 1);
        // exists() follows links and is false for one whose target is missing, so a link is
        // accepted on its own account.
        EXPECT_TRUE(QFileInfo(aside).exists() || QFileInfo(aside).isSymLink()) << qPrintable(log.lines()[0]);
        // The first call deals with the folder and the second with the pipe or link; the one that
        // does not fit has no effect.
        QDir(aside).removeRecursively();
        QFile::remove(aside);
    }
}

TEST_F(DatabaseHelperTest, AWorkingFileTheAppCannotStartFromIsCopiedAgainFromTheBundle)
{
    struct Case {
        const char* what;
        QByteArray bytes;  // written as the working file, unless a database is made
        QString sql;
    };
    // Covers failures at different depths: no content, content that is not SQLite, a valid
    // database without the table, and the table without its row. All must end in the same recovery
    // and the same line.
    const std::vector<Case> cases = {
        {"empty, as a copy onto a full disk leaves it", QByteArray(), QString()},
        {"not a database", QByteArray(3000, 'q'), QString()},
        {"no data_update table", QByteArray(), QStringLiteral("create table fragrance (id integer);")},
        {"no data_update row", QByteArray(), QStringLiteral("create table data_update (last_update real);")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseHelper::sharedInstance().closeDatabase();
        // An empty `sql` selects the raw bytes. Opening for writing truncates the file, so nothing
        // of the bundle copy from the previous pass remains.
        if (c.sql.isEmpty()) {
            QFile file(DatabaseHelper::databasePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        } else {
            test::createDatabase(DatabaseHelper::databasePath(), c.sql);
        }
        SystemLog::Capture log;
        EXPECT_EQ(lastUpdateSeconds(), 1000);
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("the working catalogue is unusable; copying it again from the bundle")});
    }
}

TEST_F(DatabaseHelperTest, AFailedFirstCopyLeavesNoFileAndTheNextLaunchCopiesAgain)
{
    const QString bundled = QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite"));
    const QString aside = home.filePath(QStringLiteral("bundle-away.sqlite"));
    // No bundle to copy stands for a copy that fails: nothing may be created in its place.
    ASSERT_TRUE(QFile::rename(bundled, aside));
    {
        SystemLog::Capture log;
        // Asked twice on purpose: both queries fail, but the log may hold the open error once. The
        // file must not appear either, because an empty one would stand where the next copy
        // belongs.
        EXPECT_EQ(lastUpdateSeconds(), -1);
        EXPECT_EQ(lastUpdateSeconds(), -1);
        EXPECT_FALSE(QFile::exists(DatabaseHelper::databasePath()));
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("catalogue: can't open the working catalogue: unable to open database file")});
    }
    ASSERT_TRUE(QFile::rename(aside, bundled));
    // Stands for the next launch: closing drops the remembered failure, so the following query
    // tries the copy again.
    DatabaseHelper::sharedInstance().closeDatabase();
    EXPECT_EQ(lastUpdateSeconds(), 1000);
}

TEST_F(DatabaseHelperTest, ADamagedWorkingCatalogueIsReportedOnceAndHealedAtTheNextStartOrDataCheck)
{
    const QString marker = DatabaseHelper::damageMarkerPath();
    // Runs the same damage through both ways of healing: an explicit healDamage() while the
    // database is open, and a close followed by the next open.
    for (const bool atDataCheck : {false, true}) {
        SCOPED_TRACE(atDataCheck ? "at the data check" : "at the next start");
        DatabaseHelper::sharedInstance().closeDatabase();
        // The time 3000 sets this planted file apart from the bundle's 1000. Its 600 filler rows,
        // about 120 kB, put the damaged middle page inside the filler table.
        test::createDatabase(DatabaseHelper::databasePath(), updateTable(3000) + fillerRows(600));
        test::damageMiddlePage(DatabaseHelper::databasePath());
        // Opening and reading data_update still work, so the damage stays unnoticed until a query
        // reaches the bad page.
        EXPECT_EQ(lastUpdateSeconds(), 3000);
        {
            SystemLog::Capture log;
            {
                // There is no index on the text, so max(t) has to read the whole table and is
                // bound to meet the damaged page.
                StatementRun rows("select count(*), max(t) from filler");
                EXPECT_FALSE(rows.step());
                EXPECT_TRUE(rows.failed());
            }
            EXPECT_EQ(log.lines(), (QStringList{
                QStringLiteral("catalogue: database disk image is malformed: step (select count(*), max(t) from filler)"),
                QStringLiteral("the working catalogue is damaged (database disk image is malformed); it is copied again from the "
                               "bundle at the next start or data check")}));
            // A kept statement reports once, not at every run, and the damage is told once.
            StatementSlot slot;
            // All three runs fail, but the shared slot lets the error be logged once. Skipping the
            // two earlier lines also shows that the damage notice is not repeated.
            for (int run = 0; run < 3; ++run) {
                StatementRun rows(slot, "select max(t) from filler");
                EXPECT_FALSE(rows.step());
                EXPECT_TRUE(rows.failed());
            }
            EXPECT_EQ(log.lines().mid(2),
                      QStringList{QStringLiteral("catalogue: database disk image is malformed: step (select max(t) from filler)")});
        }
        // The marker is a file, so the finding outlasts the process and can be acted on at a later
        // start.
        EXPECT_TRUE(QFile::exists(marker));
        if (atDataCheck)
            EXPECT_TRUE(DatabaseHelper::sharedInstance().healDamage());
        else
            DatabaseHelper::sharedInstance().closeDatabase();
        EXPECT_EQ(lastUpdateSeconds(), 1000);
        EXPECT_FALSE(QFile::exists(marker));
        // Healing removed the marker, so a second request finds nothing to do and says so with
        // false.
        EXPECT_FALSE(DatabaseHelper::sharedInstance().healDamage());
    }
}

// Garbage in the search index's data passes quick_check; the first search to read it, on a
// background thread's own connection, marks the working catalogue damaged like the shared
// connection would, and the next data check heals it.
TEST_F(DatabaseHelperTest, DamageFoundOnABackgroundReaderIsMarkedAndHealed)
{
    DatabaseHelper::sharedInstance().closeDatabase();
    const QString working = DatabaseHelper::databasePath();
    // Needs the full catalogue schema, unlike the small tables used elsewhere, because the search
    // index is built from the fragrance table.
    test::createCatalogue(working, QStringLiteral("insert into data_update values (%1);"
                                                  "insert into fragrance (id, name, eng_search) values (1, 'Cuir noir', 'CUIR NOIR');")
                                       .arg(test::kUpdateTime));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(working).constData(), &db), SQLITE_OK);
    QString error;
    ASSERT_TRUE(SearchIndex::create(db, &error)) << error.toStdString();
    // Each random block keeps the length of the one it replaces, so the rows stay well formed for
    // SQLite and just the index's own content is garbage.
    ASSERT_EQ(sqlite3_exec(db, "update fragrance_search_data set block = randomblob(length(block)) where id > 10", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_NE(DatabaseHelper::sharedInstance().connection(), nullptr);
    // The index must still count as current, or the search could pass it by and never read the
    // garbage.
    ASSERT_TRUE(DatabaseHelper::sharedInstance().searchIndexIsCurrent());

    SystemLog::Capture log;
    // A failed ASSERT inside the lambda leaves the lambda and not the test, so the checks below
    // still run. Joining at once makes sure the marker and the log lines are there before they are
    // examined.
    std::thread([] {
        ReadOnlyConnection connection;
        ASSERT_TRUE(connection.openCurrent());
        const ReadOnlyConnection::Use use(connection);
        FragranceManager().findFragrancesForSearchTerm(QStringLiteral("cuir"), QStringLiteral("en"));
    }).join();
    EXPECT_TRUE(QFile::exists(DatabaseHelper::damageMarkerPath())) << qPrintable(log.lines().join(u'\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("the working catalogue is damaged (database disk image is malformed); it is copied again from the bundle at the next start or data check"))) << qPrintable(log.lines().join(u'\n'));
    EXPECT_TRUE(DatabaseHelper::sharedInstance().healDamage());
    EXPECT_EQ(lastUpdateSeconds(), 1000);
}

// step() returns false both at the end of the rows and on an error; callers need failed() to tell
// an empty result from a broken query.
TEST_F(DatabaseHelperTest, TheEndOfTheRowsIsToldFromAFailedPrepareOrBind)
{
    SystemLog::Capture log;
    {
        StatementRun none("select last_update from data_update where last_update < 0");
        EXPECT_FALSE(none.step());
        EXPECT_FALSE(none.failed());
    }
    StatementSlot slot;
    // The second run must fail like the first without logging again, since the slot remembers that
    // the prepare failed.
    for (int run = 0; run < 2; ++run) {
        StatementRun missing(slot, "select * from no_such_table");
        EXPECT_FALSE(missing.isPrepared());
        EXPECT_FALSE(missing.step());
        EXPECT_TRUE(missing.failed());
    }
    {
        StatementRun outOfRange("select last_update from data_update where last_update > ?");
        // The statement has one parameter, so index 2 is out of range. The run must then refuse to
        // step, rather than go on with the parameter unset and look like an empty result.
        outOfRange.bind(2, qint64(7));
        EXPECT_FALSE(outOfRange.step());
        EXPECT_TRUE(outOfRange.failed());
    }
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("catalogue: no such table: no_such_table: select * from no_such_table"),
                                        QStringLiteral("catalogue: column index out of range: bind (select last_update from "
                                                       "data_update where last_update > ?)")}));
    // Mistakes in a query are not damage: marking them would have a sound catalogue thrown away at
    // the next start.
    EXPECT_FALSE(QFile::exists(DatabaseHelper::damageMarkerPath()));
}

TEST_F(DatabaseHelperTest, AManagerOnAThreadsOwnConnectionLeavesItsClassStatementsPrepared)
{
    DataUpdateManager kept;
    kept.lastUpdateDate();
    ASSERT_EQ(kept.preparedStatementCount(), 1);
    qint64 readThere = 0;
    std::thread reader([&readThere] {
        ReadOnlyConnection connection;
        ASSERT_TRUE(connection.openCurrent());
        // Declared after the connection, so it ends before the connection closes.
        const ReadOnlyConnection::Use use(connection);
        // This temporary manager is destroyed while the thread still uses its own connection. On
        // the shared connection that would drop the statement held for `kept`.
        readThere = DataUpdateManager().lastUpdateDate()->toSecsSinceEpoch();
    });
    // `readThere` is a plain variable, so it may be read here just because the join has ended the
    // thread that writes it.
    reader.join();
    EXPECT_EQ(readThere, 1000);
    EXPECT_EQ(kept.preparedStatementCount(), 1);
}

TEST_F(DatabaseHelperTest, BackgroundQueriesSurviveCloseAndReplaceOnAnotherThread)
{
    const QString newer = catalogueCandidate(test::kUpdateTime + 9000);
    std::atomic<bool> stop = false;
    std::atomic<int> torn = 0;
    std::thread reader([&] {
        DataUpdateManager manager;
        while (!stop) {
            const auto date = manager.lastUpdateDate();
            const qint64 seconds = date ? date->toSecsSinceEpoch() : -1;
            // Anything but the old or the new time counts as torn, including -1, so a query that
            // finds no date during the swap fails the test too.
            if (seconds != 1000 && seconds != test::kUpdateTime + 9000)
                ++torn;
        }
    });
    // Just one round can install the candidate: afterwards its time equals the installed one and
    // it is refused as not newer. The remaining rounds still close and reopen the database under
    // the reader, so the result of the call is not checked.
    for (int i = 0; i < 50; ++i) {
        DatabaseHelper::sharedInstance().closeDatabase();
        DatabaseHelper::sharedInstance().replaceDatabase(newer);
    }
    // Must be set before the join, as the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(lastUpdateSeconds(), test::kUpdateTime + 9000);
}

} // namespace
