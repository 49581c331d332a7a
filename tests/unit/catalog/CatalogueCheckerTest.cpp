#include "CatalogueChecker.h"

#include "CatalogueTestSupport.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace olvy;
using namespace olvy::catalog;

namespace {

QStringList checked(const QString& path)
{
    QStringList lines;
    for (const Problem& problem : CatalogueChecker::check(path))
        lines << problem.message;
    return lines;
}

// The schema with `table` replaced by `replacement` (created first, before the indexes).
QString replacingTable(const QString& table, const QString& replacement)
{
    QString schema = test::schemaSql();
    const qsizetype start = schema.indexOf(QStringLiteral("create table %1 (").arg(table));
    const qsizetype end = schema.indexOf(QStringLiteral(");"), start);
    return replacement + schema.remove(start, end + 2 - start);
}

QString withoutTable(QString schema, const QString& table)
{
    const qsizetype start = schema.indexOf(QStringLiteral("create table %1 (").arg(table));
    const qsizetype end = schema.indexOf(QStringLiteral(");"), start);
    return schema.remove(start, end + 2 - start);
}

} // namespace

TEST(CatalogueChecker, AcceptsTheSchemaWithItsUpdateRow)
{
    test::TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("c.sqlite"));
    test::createCatalogue(path, QStringLiteral("insert into data_update values (1740819600.0);"));
    EXPECT_EQ(checked(path), QStringList());
}

TEST(CatalogueChecker, FindsWhatTheAppCannotRead)
{
    const QString fragranceInOtherOrder = replacingTable(QStringLiteral("fragrance"), QStringLiteral(
                   "create table fragrance (id integer not null, name text, pronunciation text, gender_id integer, "
                   "brand_id integer, family_id integer, note_id integer, sub_note_id text, sales_text text, country text, "
                   "month integer, year integer, large_image text, medium_image text, small_image text, eng_search text, "
                   "show_notes integer, story_id integer, last_modified real, stocked integer, external_product_id text, "
                   "fr_name text, nl_name text);")) + QStringLiteral("insert into data_update values (1);");
    struct Case {
        const char* name;
        QString sql;
        QStringList expected;
    };
    const Case cases[] = {
        {"fragrance columns in another order", fragranceInOtherOrder,
         {"fragrance: column 3 is gender_id, expected brand_id", "fragrance: column 4 is brand_id, expected gender_id"}},
        {"no data_update", withoutTable(test::schemaSql(), QStringLiteral("data_update")), {"table data_update is missing"}},
        {"an empty data_update", test::schemaSql(), {"data_update has no row; it needs one with the time of the last update"}},
        {"two update rows", test::schemaSql() + QStringLiteral("insert into data_update values (1), (2);"),
         {"data_update has 2 rows, expected one"}},
        {"an update row without a time", test::schemaSql() + QStringLiteral("insert into data_update values (null);"),
         {"data_update.last_update holds no time"}},
        {"a column with the wrong type",
         replacingTable(QStringLiteral("style"), QStringLiteral("create table style (id text, name text, fr_name text, nl_name text);")) +
             QStringLiteral("insert into data_update values (1);"),
         {"style.id is declared text, expected integer"}},
        {"values of the wrong type",
         test::schemaSql() + QStringLiteral("insert into data_update values (1); insert into brand (id, name) values ('b7', 'Odd'), (8, 'Fine');"),
         {"brand.id holds 1 values that are not integer"}},
        {"a table read by name may have its columns in any order",
         replacingTable(QStringLiteral("owner"), QStringLiteral("create table owner (name text, id integer, last_modified real, url text);")) +
             QStringLiteral("insert into data_update values (1);"),
         {}},
        {"a missing column",
         replacingTable(QStringLiteral("owner"), QStringLiteral("create table owner (id integer, name text, last_modified real);")) +
             QStringLiteral("insert into data_update values (1);"),
         {"owner: column url is missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryHome home;
        const QString path = home.filePath(QStringLiteral("c.sqlite"));
        test::createDatabase(path, c.sql);
        EXPECT_EQ(checked(path), c.expected);
    }
}

TEST(CatalogueChecker, RefusesFilesThatAreNoCatalogue)
{
    test::TemporaryHome home;
    EXPECT_EQ(checked(home.filePath(QStringLiteral("missing.sqlite"))), QStringList{QStringLiteral("no such file")});
    const QString text = home.filePath(QStringLiteral("text.sqlite"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QStringList problems = checked(text);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(QLatin1String("not an SQLite database"))) << qPrintable(problems[0]);
}
