/*
 * Tests the generator of made-up catalogues in two ways. One run goes through the command line
 * tool, must pass the same check as a real catalogue, and is then measured with counting queries.
 * The other calls the generator directly and compares file hashes to show that the seed decides
 * the content.
 */
#include "data/CatalogueChecker.h"
#include "CatalogueSynthesizer.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include "CatalogueTestSupport.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace olvy;
using namespace olvy::catalog;

namespace {

// Hashes the raw bytes of the file, so two databases with equal rows but a different page layout
// would count as different.
QByteArray digest(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Returns the first column of the first row, so `sql` should yield a row, as a plain count does.
// The statement is declared after the database and is therefore destroyed first, before its
// connection goes away.
qint64 number(const QString& path, const char* sql)
{
    SqliteDatabase database(QStringLiteral("test"));
    QString error;
    EXPECT_TRUE(database.open(path, SqliteDatabase::Mode::ReadOnly, &error));
    SqliteStatement statement(database, sql);
    EXPECT_TRUE(statement.step()) << sql << ": " << qPrintable(statement.errorMessage());
    return statement.integer(0);
}

} // namespace

TEST(CatalogueSynthesizer, WritesACatalogueThatPassesCheckAndLooksLikeARealOne)
{
    test::TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("synth.sqlite"));
    const test::ToolRun run = test::runCatalogTool({QStringLiteral("synth"), QStringLiteral("--fragrances"), QStringLiteral("1200"),
                                                    QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("-o"), path});
    // The queries below need the file, so a failed run stops here and prints the tool's own
    // errors.
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorLines.join(QLatin1Char('\n')));
    EXPECT_TRUE(CatalogueChecker::check(path).empty());

    EXPECT_EQ(number(path, "select count(*) from fragrance"), 1200);
    EXPECT_EQ(number(path, "select count(*) from brand"), 70);  // 7000 per 120000
    EXPECT_GT(number(path, "select count(*) from brand where consolidated_brand_id is not null"), 10);
    EXPECT_GT(number(path, "select count(*) from brand where celebrity = 1"), 0);
    EXPECT_EQ(number(path, "select count(*) from family"), 14);
    EXPECT_EQ(number(path, "select count(*) from style"), 8);
    // About 5 in 100 are out of stock: 60 of 1200, with anything from 35 to 85 accepted because
    // the choice varies with the seed.
    EXPECT_NEAR(number(path, "select count(*) from fragrance where stocked = 0"), 60, 25);
    // Every fragrance has 8 to 16 suggestions, of both genders across the catalogue.
    EXPECT_EQ(number(path, "select count(*) from (select parent_fragrance_id, count(*) c from recommendation group by 1) where c between 8 and 16"), 1200);
    EXPECT_EQ(number(path, "select count(distinct gender) from recommendation"), 3);
    // A pyramid where notes are shown, accords otherwise; accents in French and Dutch names.
    EXPECT_EQ(number(path, "select count(*) from fragrance f where show_notes = 1 and not exists "
                           "(select 1 from pyramid_fragrance_link l where l.fragrance_id = f.id)"), 0);
    EXPECT_EQ(number(path, "select count(*) from fragrance f where show_notes = 0 and not exists "
                           "(select 1 from accord_fragrance_link l where l.fragrance_id = f.id)"), 0);
    EXPECT_GT(number(path, "select count(*) from fragrance where fr_name glob '*[éèêçôû]*'"), 0);
    EXPECT_GT(number(path, "select count(*) from brand where name glob '*[ëï]*'"), 0);
    EXPECT_GT(number(path, "select count(*) from fragrance where fr_name is null"), 0);
    EXPECT_GT(number(path, "select count(distinct length(name)) from fragrance"), 15);
}

TEST(CatalogueSynthesizer, IsDeterministicForASeed)
{
    test::TemporaryHome home;
    // Only the seed and the file name vary between calls. The time is a fixed number, as a clock
    // reading could make two runs differ.
    auto synthesize = [&](quint64 seed, const char* name) {
        const QString path = home.filePath(QLatin1String(name));
        EXPECT_TRUE(CatalogueSynthesizer::synthesize({300, seed, 1735689600.0}, path).empty());
        return digest(path);
    };
    const QByteArray first = synthesize(11, "a.sqlite");
    // The same seed under another file name must give identical bytes, so the path may not find
    // its way into the file. Seed 12 then shows that the seed is really used.
    EXPECT_EQ(synthesize(11, "b.sqlite"), first);
    EXPECT_NE(synthesize(12, "c.sqlite"), first);
}
