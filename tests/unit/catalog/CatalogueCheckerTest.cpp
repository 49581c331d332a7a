/*
 * Exercises the catalogue check on SQLite files that the tests write, mostly from SQL text, into a
 * temporary home. A typical case joins a schema, perhaps with one table swapped, to a few rows,
 * writes the file and compares the returned messages as a whole list, so an extra problem fails it
 * just like a missing one. To show its own fault alone, a case needs the rest in order: one update
 * row, a stocked fragrance and a search index that matches the rows. Some tests run the command
 * line tool instead and look at its exit status and error lines.
 */
#include "data/CatalogueChecker.h"
#include "data/SearchIndex.h"

#include "CatalogueTestSupport.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace olvy;
using namespace olvy::catalog;

namespace {

// Keeps the messages in the order the check reports them, because the tests compare whole lists.
// An empty list means the catalogue was accepted.
QStringList checked(const QString& path)
{
    QStringList lines;
    for (const Problem& problem : CatalogueChecker::check(path))
        lines << problem.message;
    return lines;
}

using test::replacingTable;

// The database of `sql` at `path`, with its search index built as the tools build it.
void createIndexed(const QString& path, const QString& sql)
{
    // Tests call this again on a path they have used before and count on the new database
    // replacing the old one; leftover rows would show up as a second update row, for example.
    test::createDatabase(path, sql);
    sqlite3* db = nullptr;
    // ASSERT_EQ returns from this helper alone, so the calling test goes on after a failed open.
    // It also needs the enclosing function to return void.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QString error;
    EXPECT_TRUE(SearchIndex::create(db, &error)) << error.toStdString();
    // The connection is closed before the check opens the same file, so no lock or open handle
    // from the set-up is left.
    sqlite3_close(db);
}

// Changes rows behind the search index's back: nothing here rebuilds it. The tests use this to get
// an index that is out of date.
void execute(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace

TEST(CatalogueChecker, AcceptsTheSchemaWithItsUpdateRow)
{
    test::TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("c.sqlite"));
    // This is about the smallest catalogue that passes: the schema, one update time and one
    // stocked fragrance. The time is written as a real here and as an integer in other tests, and
    // both are accepted.
    createIndexed(path, test::schemaSql() + QStringLiteral("insert into data_update values (1740819600.0); insert into fragrance (id, stocked) values (1, 1);"));
    EXPECT_EQ(checked(path), QStringList());
}

TEST(CatalogueChecker, FindsWhatTheAppCannotRead)
{
    // The definition differs from the expected one by a single swap, gender_id before brand_id.
    // Columns are counted from zero (id 0, name 1, pronunciation 2), so the swap is reported
    // twice, for columns 3 and 4.
    const QString fragranceInOtherOrder = replacingTable(QStringLiteral("fragrance"), QStringLiteral("create table fragrance (id integer not null, name text, pronunciation text, gender_id integer, "
                                                                                                     "brand_id integer, family_id integer, note_id integer, sub_note_id text, sales_text text, country text, "
                                                                                                     "month integer, year integer, large_image text, medium_image text, small_image text, eng_search text, "
                                                                                                     "show_notes integer, story_id integer, last_modified real, stocked integer, external_product_id text, "
                                                                                                     "fr_name text, nl_name text);"))
        + QStringLiteral("insert into data_update values (1740819600); insert into fragrance (id, stocked) values (1, 1);");
    // `sql` is the whole database, and `expected` is the complete list of messages in order. An
    // empty list marks a variation that must be accepted.
    struct Case {
        const char* name;
        QString sql;
        QStringList expected;
    };
    // Column order counts for fragrance but not for owner, hence one case with two problems and
    // one with none. In the case with wrong values, 'b7' cannot be converted, so SQLite stores it
    // as text even in an integer column, while 8 is an integer: one bad value out of two rows. The
    // time ahead is 2 * 86400 = 172800 seconds from now, clearly past the allowed day. It is taken
    // from the clock at run time, as a fixed date would one day lie in the past.
    const Case cases[] = {
        {"fragrance columns in another order", fragranceInOtherOrder,
            {"fragrance: column 3 is gender_id, expected brand_id", "fragrance: column 4 is brand_id, expected gender_id"}},
        {"no data_update", replacingTable(QStringLiteral("data_update"), QString()) + QStringLiteral("insert into fragrance (id, stocked) values (1, 1);"), {"table data_update is missing"}},
        {"an empty data_update", test::schemaSql() + QStringLiteral("insert into fragrance (id, stocked) values (1, 1);"), {"data_update has no row; it needs one with the time of the last update"}},
        {"two update rows", test::schemaSql() + QStringLiteral("insert into data_update values (1740819600), (1740819601); insert into fragrance (id, stocked) values (1, 1);"),
            {"data_update has 2 rows, expected one"}},
        {"an update row without a time", test::schemaSql() + QStringLiteral("insert into data_update values (null); insert into fragrance (id, stocked) values (1, 1);"),
            {"data_update.last_update holds no time"}},
        {"a column with the wrong type",
            replacingTable(QStringLiteral("style"), QStringLiteral("create table style (id text, name text, fr_name text, nl_name text);")) + QStringLiteral("insert into data_update values (1740819600); insert into fragrance (id, stocked) values (1, 1);"),
            {"style.id is declared text, expected integer"}},
        {"values of the wrong type",
            test::schemaSql() + QStringLiteral("insert into data_update values (1740819600); insert into fragrance (id, stocked) values (1, 1); insert into brand (id, name) values ('b7', 'Odd'), (8, 'Fine');"),
            {"brand.id holds 1 values that are not integer"}},
        {"a table read by name may have its columns in any order",
            replacingTable(QStringLiteral("owner"), QStringLiteral("create table owner (name text, id integer, last_modified real, url text);")) + QStringLiteral("insert into data_update values (1740819600); insert into fragrance (id, stocked) values (1, 1);"),
            {}},
        {"a view in place of a table",
            replacingTable(QStringLiteral("style"), QStringLiteral("create view style as select 1 as id, 'a' as name, 'b' as fr_name, 'c' as nl_name;"))
                + QStringLiteral("insert into data_update values (1740819600); insert into fragrance (id, stocked) values (1, 1);"),
            {"style is a view, not a table"}},
        {"an update time two days ahead",
            test::schemaSql() + QStringLiteral("insert into data_update values (%1); insert into fragrance (id, stocked) values (1, 1);").arg(QDateTime::currentSecsSinceEpoch() + qint64(2) * 86400),
            {QStringLiteral("data_update.last_update is %1, more than a day from now")
                    .arg(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + qint64(2) * 86400, QTimeZone::utc()).toString(Qt::ISODate))}},
        {"a missing column",
            replacingTable(QStringLiteral("owner"), QStringLiteral("create table owner (id integer, name text, last_modified real);")) + QStringLiteral("insert into data_update values (1740819600); insert into fragrance (id, stocked) values (1, 1);"),
            {"owner: column url is missing"}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message; without it a failure in this loop would not
        // tell which entry it came from.
        SCOPED_TRACE(c.name);
        // A new home for each pass keeps one case's database out of the next, although the file
        // name is the same.
        test::TemporaryHome home;
        const QString path = home.filePath(QStringLiteral("c.sqlite"));
        // The index is built for the broken schemas too; otherwise each case would also report
        // that it has no search index.
        createIndexed(path, c.sql);
        EXPECT_EQ(checked(path), c.expected);
    }
}

namespace {

// The rows a catalogue needs besides the schema. Cases add both unless the missing or odd row is
// the point, or fragrance is a view, which takes no insert.
const QString kStocked = QStringLiteral("insert into fragrance (id, stocked) values (1, 1);");
const QString kUpdated = QStringLiteral("insert into data_update values (1740819600);");
// A view over rows that never end.
const char* const kEndless = "with recursive n(i) as (select 1 union all select i + 1 from n) select i as id from n";

// The schema with `table`'s definition (and its indexes) replaced by `replacement`.
QString withoutTable(const QString& table, const QString& replacement)
{
    // Replacing the table alone would leave its create index statements behind, and SQLite refuses
    // an index on a view or a virtual table, so the script would fail before the check ran. The
    // pattern matches indexes over a single column with a lower-case name, such as "create index x
    // on style (name);". One over two columns has a comma between the brackets and would stay.
    return replacingTable(table, replacement).remove(QRegularExpression(QStringLiteral("create index \\w+ on %1 \\([a-z_]+\\);").arg(table)));
}

// The objects of a built search index, without building it (which reads every row).
const QString kIndexObjects = QStringLiteral(
    "create virtual table fragrance_search using fts5(eng_search, content='', tokenize='trigram', detail='none');"
    "create virtual table brand_search using fts5(eng_search, content='', tokenize='trigram', detail='none');"
    "create virtual table note_consolidated_search using fts5(name, fr_name, nl_name, content='', tokenize='trigram', detail='column');");

QString isoTime(qint64 seconds)
{
    // UTC keeps the expected text the same in any time zone: 946684799 gives 1999-12-31T23:59:59Z.
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(Qt::ISODate);
}

} // namespace

// Every one of these was installed once, or kept a check running for good: objects that are no
// tables (whatever their case), columns "select *" returns but table_info hides, texts no screen
// shows, no product to offer, update times that end all updates.
TEST(CatalogueChecker, RefusesHostileCataloguesBeforeReadingTheirRows)
{
    // The messages are compared after the one about a missing search index has been taken out, so
    // `expected` holds just the problem the case is about.
    struct Case {
        const char* name;
        QString sql;
        QStringList expected;
    };
    // SQLite ignores case in table names, so FRAGRANCE still stands in for fragrance.
    // printf('%.4097c', 'n') yields 4097 characters: row 2 has a name one byte too long and a
    // sales_text of exactly 65536, row 3 the reverse, so each column reports one value and the
    // bounds themselves pass. 1e999 overflows a double to infinity, while 1e300 is finite but fits
    // no 64-bit integer, so its message shows the number instead of a date. The last two entries
    // sit on either side of the lower limit, 946684800.
    const Case cases[] = {
        {"an endless view, its name in capitals, with a search index to fingerprint",
            withoutTable(QStringLiteral("fragrance"), QStringLiteral("create view FRAGRANCE as %1;").arg(QLatin1String(kEndless))) + kIndexObjects
                + QStringLiteral("create table search_index_fingerprint (fingerprint integer not null); insert into search_index_fingerprint values (1);")
                + kUpdated,
            {"fragrance is a view, not a table"}},
        {"an endless view in place of the fingerprint",
            test::schemaSql() + kIndexObjects + QStringLiteral("create view search_index_fingerprint as select count(*) as fingerprint from (%1);").arg(QLatin1String(kEndless)) + kUpdated + kStocked,
            {"search_index_fingerprint is a view, not a table"}},
        {"a virtual table in place of a table",
            withoutTable(QStringLiteral("style"), QStringLiteral("create virtual table style using fts5(id, name, fr_name, nl_name);")) + kUpdated + kStocked,
            {"style is a virtual table, not a table"}},
        {"a generated column",
            test::schemaSql() + QStringLiteral("alter table fragrance add column extra text generated always as (name || '!') virtual;") + kUpdated + kStocked,
            {"fragrance.extra is a generated column; a catalogue holds stored values only"}},
        {"texts beyond their columns' bounds",
            test::schemaSql() + kUpdated + kStocked
                + QStringLiteral("insert into fragrance (id, name, sales_text) values (2, printf('%.4097c', 'n'), printf('%.65536c', 's')), "
                                 "(3, printf('%.4096c', 'n'), printf('%.65537c', 's'));"),
            {"fragrance.name holds 1 values longer than 4096 bytes", "fragrance.sales_text holds 1 values longer than 65536 bytes"}},
        {"a text too large to read",
            test::schemaSql() + kUpdated + kStocked + QStringLiteral("insert into story (id, story) values (1, printf('%.17000000c', 's'));"),
            {"story cannot be read: string or blob too big"}},
        {"no stocked fragrance", test::schemaSql() + kUpdated + QStringLiteral("insert into fragrance (id, name, stocked) values (1, 'Gone', 0);"),
            {"fragrance has no stocked row: a shopper would find no product"}},
        {"minus infinity", test::schemaSql() + kStocked + QStringLiteral("insert into data_update values (-1e999);"),
            {"data_update.last_update is not a finite time"}},
        {"infinity", test::schemaSql() + kStocked + QStringLiteral("insert into data_update values (1e999);"),
            {"data_update.last_update is not a finite time"}},
        {"thirty million years ago", test::schemaSql() + kStocked + QStringLiteral("insert into data_update values (-1e15);"),
            {"data_update.last_update is -1e+15, before 2000-01-01"}},
        {"beyond what a 64-bit integer holds", test::schemaSql() + kStocked + QStringLiteral("insert into data_update values (1e300);"),
            {"data_update.last_update is 1e+300, more than a day from now"}},
        {"the last second of 1999", test::schemaSql() + kStocked + QStringLiteral("insert into data_update values (946684799);"),
            {QStringLiteral("data_update.last_update is %1, before 2000-01-01").arg(isoTime(946684799))}},
        {"the first second of 2000", test::schemaSql() + kStocked + QStringLiteral("insert into data_update values (946684800);"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryHome home;
        const QString path = home.filePath(QStringLiteral("c.sqlite"));
        // Writes the file without building an index, since building reads the rows and would not
        // finish on an endless view. Cases that need index tables get them empty from
        // kIndexObjects.
        test::createDatabase(path, c.sql);
        QStringList problems = checked(path);
        // Only the cases with rows to index have a current index.
        problems.removeIf([](const QString& problem) { return problem.startsWith(QLatin1String("no search index")); });
        EXPECT_EQ(problems, c.expected);
    }
}

// The tool itself ends, with its line and status, on a catalogue that once kept it running
// (and writing temporary rows) for good.
TEST(CatalogueChecker, TheCheckCommandEndsOnAnEndlessView)
{
    test::TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("c.sqlite"));
    // The index tables and a fingerprint row are present, so the tool has an index to compare with
    // the rows. It must turn the view down before it starts on that, because reading the view does
    // not end.
    test::createDatabase(path, withoutTable(QStringLiteral("fragrance"), QStringLiteral("create view fragrance as %1;").arg(QLatin1String(kEndless))) + kIndexObjects + QStringLiteral("create table search_index_fingerprint (fingerprint integer not null); "
                                                                                                                                                                                       "insert into search_index_fingerprint values (1);")
            + kUpdated);
    const test::ToolRun run = test::runCatalogTool({QStringLiteral("check"), path});
    // Status 1 is how the tool reports a catalogue with problems. Getting a status at all shows
    // that it ended.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errorLines, QStringList{path + QStringLiteral(": fragrance is a view, not a table")});
}

TEST(CatalogueChecker, RefusesAMissingOrStaleSearchIndexAndNamesTheFix)
{
    test::TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("c.sqlite"));
    // The single row carries a search text, so there is something for the index to hold and for
    // the later update to change.
    const QString rows = test::schemaSql() + QStringLiteral("insert into data_update values (1740819600); insert into fragrance (id, name, eng_search) values (1, 'Cuir noir', 'CUIR NOIR');");
    const QString fix = QStringLiteral("olvy-catalog index ") + path;
    // No index is built here, which gives the first of the two states. The expected ending
    // includes the path, so the advice can be run as it stands.
    test::createDatabase(path, rows);
    // Stops the test unless there is exactly one message, since the lines below read element 0.
    ASSERT_EQ(checked(path).size(), 1);
    EXPECT_TRUE(checked(path)[0].startsWith(QLatin1String("no search index"))) << qPrintable(checked(path)[0]);
    EXPECT_TRUE(checked(path)[0].endsWith(fix));

    createIndexed(path, rows);
    // The index was built from 'CUIR NOIR' and the row now says 'CUIR BLANC'. The index is there
    // but stale, which must give another message than a missing one and the same advice.
    execute(path, "update fragrance set eng_search = 'CUIR BLANC' where id = 1");
    ASSERT_EQ(checked(path).size(), 1);
    EXPECT_TRUE(checked(path)[0].startsWith(QLatin1String("the search index does not match the rows"))) << qPrintable(checked(path)[0]);
    EXPECT_TRUE(checked(path)[0].endsWith(fix));
}

TEST(CatalogueChecker, RefusesFilesThatAreNoCatalogue)
{
    test::TemporaryHome home;
    EXPECT_EQ(checked(home.filePath(QStringLiteral("missing.sqlite"))), QStringList{QStringLiteral("no such file")});
    const QString text = home.filePath(QStringLiteral("text.sqlite"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file must have content: SQLite takes an empty file for an empty database, whereas 4096
    // bytes of 'x' lack its header.
    file.write(QByteArray(4096, 'x'));
    // Closing flushes the buffered bytes, so the check reads the full file.
    file.close();
    const QStringList problems = checked(text);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(QLatin1String("not an SQLite database"))) << qPrintable(problems[0]);
}

TEST(CatalogueChecker, AnEditedCatalogueFindsItsNewWordsAndPassesOnceIndexedAgain)
{
    test::TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("c.sqlite"));
    // Everything below edits or searches this file, so a failed build ends the test here.
    ASSERT_EQ(test::runCatalogTool({QStringLiteral("build"), QStringLiteral(OLVY_CATALOG_FIXTURES "/valid"), QStringLiteral("-o"), path})
                  .exitCode,
              0);
    // Puts VETIVER into the row's search text but leaves the built index as it was.
    execute(path, "update fragrance set eng_search = 'CEDAR HOURS VETIVER DU SOIR' where id = 102");
    // Each call starts a new process that opens the database afresh, so a result reflects the file
    // as it is now. The term is typed with an accent and the stored text has none, so a hit also
    // needs accents to be ignored. The wait is limited to 30 seconds.
    const auto search = [&] {
        QProcess process;
        process.start(QStringLiteral(OLVY_CATALOG_TOOL), {QStringLiteral("query"), QStringLiteral("--db"), path, QStringLiteral("--lang"),
                                                          QStringLiteral("fr"), QStringLiteral("findFragrancesForSearchTerm"),
                                                          QStringLiteral("vétiver")});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    // The index still knows the old text; the search must not trust it.
    EXPECT_TRUE(search().contains(QStringLiteral("name: Heures de cèdre\n"))) << qPrintable(search());

    const test::ToolRun stale = test::runCatalogTool({QStringLiteral("check"), path});
    EXPECT_EQ(stale.exitCode, 1);
    // value(0) gives an empty string when there are no lines, so a silent tool fails this
    // expectation instead of reading past the end of the list.
    EXPECT_TRUE(stale.errorLines.value(0).contains(QLatin1String("search index does not match"))) << qPrintable(stale.errorLines.join(u'\n'));

    // Indexing brings index and rows together again: the check then has nothing to say, and the
    // search still finds the fragrance. For a path with no file, the same command must report
    // failure.
    EXPECT_EQ(test::runCatalogTool({QStringLiteral("index"), path}).exitCode, 0);
    EXPECT_EQ(test::runCatalogTool({QStringLiteral("check"), path}).errorLines, QStringList());
    EXPECT_TRUE(search().contains(QStringLiteral("name: Heures de cèdre\n")));
    EXPECT_EQ(test::runCatalogTool({QStringLiteral("index"), home.filePath(QStringLiteral("absent.sqlite"))}).exitCode, 1);
}

TEST(CatalogueChecker, TheSideTableIsOptionalAndCheckFindsItsTextsThatNameNothing)
{
    test::TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("c.sqlite"));
    // Dropping localized_text from the full schema must leave a valid catalogue, both for the
    // checker class and for the tool.
    createIndexed(path, test::schemaSql() + QStringLiteral("drop table localized_text; insert into data_update values (1740819600.0);"
                                             "insert into fragrance (id, name) values (7, 'Rose');"));
    EXPECT_EQ(checked(path), QStringList());
    EXPECT_EQ(test::runCatalogTool({QStringLiteral("check"), path}).exitCode, 0);

    // The first text belongs to fragrance 7, which exists. The second names fragrance 8 and the
    // third family 7, and neither was inserted, so rows 2 and 3 are to be reported. The id 7 is
    // valid for a fragrance but not for a family, which shows that the table name is taken into
    // account.
    createIndexed(path, test::schemaSql() + QStringLiteral("insert into data_update values (1740819600.0);"
                                                           "insert into fragrance (id, name) values (7, 'Rose');"
                                                           "insert into localized_text values ('fragrance', '7', 'name', 'de', 'Rose'), "
                                                           "('fragrance', '8', 'name', 'de', 'Lilie'), ('family', '7', 'name', 'de', 'Blumig');"));
    // The kiosk takes such a catalogue (the text is never looked up); the tool names the rows.
    EXPECT_EQ(checked(path), QStringList());
    const test::ToolRun run = test::runCatalogTool({QStringLiteral("check"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errorLines, (QStringList{path + QStringLiteral(": localized_text row 2: row_id \"8\" names no fragrance"), path + QStringLiteral(": localized_text row 3: row_id \"7\" names no family")}));
}
