/*
 * Exercises the SQLite database and statement wrappers on real files in a temporary home. A false
 * step() can mean either the end of the rows or an error, and failed() tells the two apart. Errors
 * are checked by the exact log line, which begins with the connection's name and carries SQLite's
 * message and the statement's text. Where several cases run in one test, each opens its own
 * capture to look at its own lines.
 */
#include "platform/foundation/SystemLog.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace olvy;

namespace {

// Databases and statements are locals of the test bodies, so they are closed before the fixture's
// members go, and with them the temporary directory.
class SqliteTest : public ::testing::Test {
public:
    QString path(const char* name) const { return home.filePath(QString::fromLatin1(name)); }

    test::TemporaryHome home;
    SystemLog::Capture log;
};

TEST_F(SqliteTest, RowsBindingsAndTheEndOfTheRowsAreToldFromErrors)
{
    SqliteDatabase database(QStringLiteral("shelf"));
    ASSERT_TRUE(database.open(path("shelf.sqlite"), SqliteDatabase::Mode::Create));
    ASSERT_TRUE(database.exec("create table item (id integer primary key, name text, weight real, note text)"));
    // Both lifetimes must behave alike. Each pass adds one row, which gives the ids 1 and 2 read
    // back below.
    for (const auto lifetime : {SqliteStatement::Lifetime::OneUse, SqliteStatement::Lifetime::Persistent}) {
        SqliteStatement insert(database, "insert into item (name, weight, note) values (?, ?, ?)", lifetime);
        insert.bind(1, QStringLiteral("jar"));
        insert.bind(2, 2.5);
        // A default SqliteValue binds NULL and is equal to what a NULL column gives back.
        insert.bind(3, SqliteValue());
        EXPECT_TRUE(insert.run());
    }
    EXPECT_EQ(database.lastInsertRowId(), 2);
    SqliteStatement select(database, "select id, name, weight, note from item where id = ?");
    select.bind(1, qint64(2));
    ASSERT_TRUE(select.step());
    // value() counts columns from 0, while bind() above counts parameters from 1, as SQLite itself
    // does.
    EXPECT_EQ(select.value(0), SqliteValue(qint64(2)));
    EXPECT_EQ(select.value(1), SqliteValue(QStringLiteral("jar")));
    EXPECT_EQ(select.value(2), SqliteValue(2.5));
    EXPECT_EQ(select.value(3), SqliteValue());
    // Only one row has id 2, so this is the ordinary end of the rows: false, yet not failed, and
    // nothing logged.
    EXPECT_FALSE(select.step());
    EXPECT_FALSE(select.failed());
    EXPECT_TRUE(log.lines().isEmpty());

    struct Case {
        const char* what;
        const char* sql;
        int position;  // of the bind, 0 for none
        QString line;
    };
    // One failure for each stage: a table that does not exist, parameter 3 of a statement that has
    // one, and an id already taken by the first insert.
    const std::vector<Case> cases = {
        {"prepare", "select * from shelf", 0, QStringLiteral("shelf: no such table: shelf: select * from shelf")},
        {"bind", "select name from item where id = ?", 3,
         QStringLiteral("shelf: column index out of range: bind (select name from item where id = ?)")},
        {"step", "insert into item (id) values (1)", 0,
         QStringLiteral("shelf: UNIQUE constraint failed: item.id: step (insert into item (id) values (1))")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemLog::Capture lines;
        SqliteStatement statement(database, c.sql);
        // The same failure twice with a reset() between must leave a single log line, so a
        // statement run over and over does not flood the log.
        for (int run = 0; run < 2; ++run) {
            if (c.position)
                statement.bind(c.position, qint64(1));
            // SQLite could run the bind case with its parameter left NULL; the wrapper must
            // instead refuse to step after a failed bind.
            EXPECT_FALSE(statement.step());
            EXPECT_TRUE(statement.failed());
            statement.reset();
        }
        EXPECT_EQ(lines.lines(), QStringList{c.line});
    }
}

TEST_F(SqliteTest, AStepTimeLimitEndsAnEndlessQueryAndTheNextQueryRuns)
{
    SqliteDatabase database(QStringLiteral("bounded"));
    ASSERT_TRUE(database.open(path("bounded.sqlite"), SqliteDatabase::Mode::Create));
    database.setStepTimeLimit(50);
    // The recursion has no stop condition and count(*) gives its row only at the end, so without
    // the limit the first step() would never return.
    SqliteStatement endless(database, "with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n");
    EXPECT_FALSE(endless.step());
    EXPECT_TRUE(endless.failed());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("bounded: interrupted: step (with recursive n(i) as (select 1 union all "
                                                      "select i + 1 from n) select count(*) from n)")});
    // The limit is still set. It has to be measured afresh for each step, or the time used up by
    // the endless query would end this one too.
    SqliteStatement quick(database, "select 41 + 1");
    ASSERT_TRUE(quick.step());
    EXPECT_EQ(quick.integer(0), 42);
}

TEST_F(SqliteTest, DamageIsHandedToTheOwnerAndASilentConnectionLogsNothing)
{
    QFile file(path("garbage.sqlite"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'g'));
    file.close();
    // Reporting decides only about the log: the damage handler is called once in both modes.
    for (const auto reporting : {SqliteDatabase::Reporting::Log, SqliteDatabase::Reporting::Silent}) {
        SystemLog::Capture lines;
        SqliteDatabase database(QStringLiteral("garbage"), reporting);
        QStringList damage;
        database.setDamageHandler([&](const QString& message) { damage.append(message); });
        // Opening succeeds even on garbage, because SQLite does not read the file's header until
        // it is first needed. The damage shows when the statement below is prepared, so the
        // handler has to be in place before that.
        ASSERT_TRUE(database.open(path("garbage.sqlite"), SqliteDatabase::Mode::ReadOnly));
        SqliteStatement statement(database, "select * from sqlite_schema");
        EXPECT_FALSE(statement.isValid());
        EXPECT_EQ(damage, QStringList{QStringLiteral("file is not a database")});
        EXPECT_EQ(lines.lines().size(), reporting == SqliteDatabase::Reporting::Log ? 1 : 0);
    }
}

} // namespace
