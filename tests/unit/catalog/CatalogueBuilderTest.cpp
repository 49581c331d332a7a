/*
 * Builds catalogues from CSV sources and reads the resulting SQLite files back, to pin down both
 * what a good build stores and how a bad one is refused. Some tests call CatalogueBuilder::build
 * directly and compare its list of problems, where an empty list means success; others run the
 * command-line tool to see its exit code and error lines as well. Sources are either the shared
 * "valid" fixture, a copy of it with single lines changed, or a minimal set written on the spot. A
 * refused build must leave the output path as it was.
 */
#include "CatalogueBuilder.h"
#include "data/CatalogueChecker.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include "CatalogueTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace olvy;
using namespace olvy::catalog;

namespace {

constexpr double kLastUpdate = 1740819600.0;  // 2025-03-01T09:00:00Z
// 2025-06-15T15:06:40Z. Passing the build time in makes last_modified predictable, and its
// difference from kLastUpdate shows up any mix-up of the two.
constexpr double kBuildTime = 1750000000.0;

// Comparing texts instead of problems lets a failed check print the actual messages.
QStringList texts(const Problems& problems)
{
    QStringList lines;
    for (const Problem& problem : problems)
        lines << problem.text();
    return lines;
}

// Values of one query, as text ("NULL" for NULL), one row per entry, columns joined by "|".
QStringList rows(const QString& path, const QString& sql)
{
    // Read-only, so that looking at a catalogue cannot create or change it.
    SqliteDatabase database(QStringLiteral("test"));
    QString error;
    // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and so do
    // not compile in a function that returns one.
    EXPECT_TRUE(database.open(path, SqliteDatabase::Mode::ReadOnly, &error)) << qPrintable(error);
    SqliteStatement statement(database, sql);
    EXPECT_TRUE(statement.isValid()) << qPrintable(statement.errorMessage());
    QStringList result;
    while (statement.step()) {
        QStringList values;
        // NULL gets a word of its own, which keeps it apart from an empty text; that comes out as
        // nothing between the bars.
        for (int i = 0; i < statement.columnCount(); ++i)
            values << (statement.isNull(i) ? QStringLiteral("NULL") : statement.text(i));
        result << values.join(QLatin1Char('|'));
    }
    return result;
}

} // namespace

// Uses the fixture in place, as the build only reads it. The checker is run on the finished file
// as a second judge, independent of the problems the builder reports itself.
TEST(CatalogueBuilder, BuildsTheFixtureIntoACatalogueThatPassesCheck)
{
    test::TemporaryHome home;
    const QString output = home.filePath(QStringLiteral("perfume_database.sqlite"));
    const QString sources = QStringLiteral(OLVY_CATALOG_FIXTURES "/valid");

    EXPECT_EQ(texts(CatalogueBuilder::build(sources, output, kLastUpdate, kBuildTime)), QStringList());
    EXPECT_EQ(texts(CatalogueChecker::check(output)), QStringList());

    // The column holds a floating-point number, which SQLite turns into text with a ".0"; hence
    // the ending in this and the other times.
    EXPECT_EQ(rows(output, QStringLiteral("select last_update from data_update")), QStringList{QStringLiteral("1740819600.0")});
    // Omitted columns: stocked is 1 and last_modified the build time; an explicit 0 stays.
    EXPECT_EQ(rows(output, QStringLiteral("select id, stocked, last_modified from fragrance order by id")),
              (QStringList{QStringLiteral("100|1|1750000000.0"), QStringLiteral("101|1|1750000000.0"),
                           QStringLiteral("102|0|1750000000.0")}));
    // An empty field is NULL, a quoted empty field an empty text; quoted fields keep commas,
    // doubled quotes, line breaks and accents.
    EXPECT_EQ(rows(output, QStringLiteral("select fr_name is null, nl_name is null from fragrance where id = 101")),
              QStringList{QStringLiteral("1|1")});
    // This story has both a comma and a line break inside its quotes, so it would fall apart if
    // the reader split at either without minding them.
    EXPECT_EQ(rows(output, QStringLiteral("select story from story where id = 11")),
              QStringList{QStringLiteral("Sun on a lemon grove,\nand the sea beyond it.")});
    EXPECT_EQ(rows(output, QStringLiteral("select name from brand where id = 2")), QStringList{QStringLiteral("Nova & Rey")});
    EXPECT_EQ(rows(output, QStringLiteral("select fr_name from family where id = 9")), QStringList{QStringLiteral("Hespéridé")});
    // The table exists even with no rows to put in it; a missing one would make the query itself
    // fail.
    EXPECT_EQ(rows(output, QStringLiteral("select count(*) from perfumer")), QStringList{QStringLiteral("0")});
    // The finished catalogue is the only file left, with no temporary or journal file beside it.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("perfume_database.sqlite")});
}

TEST(CatalogueBuilder, ComposesTheSearchTextsTheSourcesLeaveEmpty)
{
    test::TemporaryHome home;
    // A copy, since the lines changed below must not reach the fixture the other tests share.
    const QString sources = test::copyFixture(QStringLiteral("valid"), home.path());
    const QString output = home.filePath(QStringLiteral("out.sqlite"));
    // 101 leaves its search text NULL, 102 gives an empty one; brand 3 leaves its own NULL.
    test::setLine(sources + QStringLiteral("/fragrance.csv"), 3,
                  QStringLiteral("101,Citron Bleu,,,2,3,9,2,citron_bleu_l.jpg,citron_bleu_m.jpg,,0,11,1,2000000001018,2019,6,Italy,"));
    // The two quotes before ",1,," are the empty search text. It is not NULL, but is composed all
    // the same.
    test::setLine(sources + QStringLiteral("/fragrance.csv"), 4,
                  QStringLiteral("102,Cedar Hours,Heures de cèdre,Cederuren,3,2,12,3,cedar_hours_l.jpg,cedar_hours_m.jpg,\"\",1,,0,"
                                 "2000000001025,2023,,Netherlands,"));
    test::setLine(sources + QStringLiteral("/brand.csv"), 4, QStringLiteral("3,Atelier Brûme,0,0,0,,"));
    ASSERT_EQ(texts(CatalogueBuilder::build(sources, output, kLastUpdate, kBuildTime)), QStringList());

    // A composed text joins the English, French and Dutch names and then the brand, in capitals
    // and without accents: "Heures de cèdre" becomes "HEURES DE CEDRE". Row 101 has no
    // translations, and no gap is left for them.
    EXPECT_EQ(rows(output, QStringLiteral("select id, eng_search from fragrance order by id")),
              (QStringList{QStringLiteral("100|ROSE APRES LA PLUIE, MAISON VERLAINE"),  // given: kept
                           QStringLiteral("101|CITRON BLEU NOVA & REY"),                 // no translations: English and brand
                           QStringLiteral("102|CEDAR HOURS HEURES DE CEDRE CEDERUREN ATELIER BRUME")}));
    // The given texts stay in lower case, which shows that they are passed on untouched; only the
    // composed one is in capitals.
    EXPECT_EQ(rows(output, QStringLiteral("select id, eng_search from brand order by id")),
              (QStringList{QStringLiteral("1|maison verlaine"), QStringLiteral("2|nova & rey"), QStringLiteral("3|ATELIER BRUME")}));
}

TEST(CatalogueBuilder, PutsTheTextsOfFurtherLanguagesIntoTheSideTable)
{
    test::TemporaryHome home;
    const QString sources = test::copyFixture(QStringLiteral("valid"), home.path());
    const QString output = home.filePath(QStringLiteral("out.sqlite"));
    // The accord table has no translated name columns of its own, so French and Dutch go to the
    // side table along with German. An empty field, such as the Dutch name of accord 1, makes no
    // row there.
    test::writeFile(sources + QStringLiteral("/accord.csv"),
                    "id,name,note_consolidated_id,fr_name,nl_name,de_name\n1,Citrus,2,Hespéridé,,Zitrus\n2,Musky,4,Musqué,Muskusachtig,\n");
    // Here de_name stands before name, so columns must be found by their header and not by
    // position. The family table keeps French and Dutch itself, and only the German names reach
    // the side table.
    test::writeFile(sources + QStringLiteral("/family.csv"),
                    "id,de_name,name,fr_name,nl_name,family_group,sort_order\n1,Blumig,Floral,Floral,Bloemig,Floral,3\n"
                    "9,,Citrus,Hespéridé,Citrus,Fresh,13\n12,Hölzer,Woods,Boisé,Houtig,Woody,9\n");
    // A fragrance's German name joins its composed search text (101 composes its own).
    QFile fragrances(sources + QStringLiteral("/fragrance.csv"));
    ASSERT_TRUE(fragrances.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the piece after the final line break, which would otherwise get a
    // comma below and become a faulty row. Splitting like this works only while no quoted field in
    // the file contains a line break.
    QStringList lines = QString::fromUtf8(fragrances.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    fragrances.close();
    lines[0] += QStringLiteral(",de_name");
    // Index 0 is the header, so index 2 is fragrance 101. Emptying its search text makes the
    // builder compose one.
    lines[2].replace(QStringLiteral("CITRON BLEU NOVA & REY,"), QStringLiteral(","));
    // Each row needs the additional field, even if empty, because a row with a different number of
    // fields than the header is refused.
    for (qsizetype i = 1; i < lines.size(); ++i)
        lines[i] += i == 2 ? QStringLiteral(",Blaue Zitrone") : QStringLiteral(",");
    test::writeFile(fragrances.fileName(), lines.join(QLatin1Char('\n')).toUtf8());
    ASSERT_EQ(texts(CatalogueBuilder::build(sources, output, kLastUpdate, kBuildTime)), QStringList());

    // Eight names could be German here, but only the filled ones appear: family 9 and fragrances
    // 100 and 102 have none and leave no row.
    EXPECT_EQ(rows(output, QStringLiteral("select table_name, row_id, column_name, language, text from localized_text "
                                          "order by table_name, row_id, language")),
              (QStringList{QStringLiteral("accord|1|name|de|Zitrus"), QStringLiteral("accord|1|name|fr|Hespéridé"),
                           QStringLiteral("accord|2|name|fr|Musqué"), QStringLiteral("accord|2|name|nl|Muskusachtig"),
                           QStringLiteral("family|1|name|de|Blumig"), QStringLiteral("family|12|name|de|Hölzer"),
                           QStringLiteral("fragrance|101|name|de|Blaue Zitrone")}));
    // The tables themselves are as without the texts.
    EXPECT_EQ(rows(output, QStringLiteral("select * from accord order by id")),
              (QStringList{QStringLiteral("1|Citrus|1750000000.0|2"), QStringLiteral("2|Musky|1750000000.0|4")}));
    // The German name follows the English one and comes before the brand; the capitals apply to it
    // as well.
    EXPECT_EQ(rows(output, QStringLiteral("select eng_search from fragrance where id = 101")),
              QStringList{QStringLiteral("CITRON BLEU BLAUE ZITRONE NOVA & REY")});
    // The tool's own check has to accept a catalogue with a filled side table, too.
    EXPECT_EQ(test::runCatalogTool({QStringLiteral("check"), output}).errorLines, QStringList());
}

// Spreads five faults over three files to show that a build goes on past the first one and reports
// them together. It runs the tool, as the closing summary line and the exit code come from there.
TEST(CatalogueBuilder, RefusesBadSourcesWithOneLinePerProblemAndWritesNothing)
{
    test::TemporaryHome home;
    const QString sources = test::copyFixture(QStringLiteral("valid"), home.path());
    const QString output = home.filePath(QStringLiteral("out.sqlite"));
    // Line 2: a picture outside its folder; line 3: an unknown brand; line 4: family 14.
    test::setLine(sources + QStringLiteral("/fragrance.csv"), 2,
                  QStringLiteral("100,Rose Après la Pluie,,,1,1,1,1,../x.jpg,rose_apres_m.jpg,ROSE,1,10,1,2000000001001,2021,4,France,"));
    test::setLine(sources + QStringLiteral("/fragrance.csv"), 3,
                  QStringLiteral("101,Citron Bleu,,,99,3,9,2,citron_bleu_l.jpg,citron_bleu_m.jpg,CITRON BLEU,0,11,1,2000000001018,2019,6,Italy,"));
    test::setLine(sources + QStringLiteral("/fragrance.csv"), 4,
                  QStringLiteral("102,Cedar Hours,,,3,2,14,3,cedar_hours_l.jpg,cedar_hours_m.jpg,CEDAR HOURS,1,,0,2000000001025,2023,,,"));
    // 8589934592 is 2 to the power of 33, a valid whole number but too large for a 32-bit id. The
    // line comes after the fixture's three brands, so no fragrance loses its brand by it.
    test::setLine(sources + QStringLiteral("/brand.csv"), 5, QStringLiteral("8589934592,Ghost Brand,0,0,,ghost brand,"));
    test::setLine(sources + QStringLiteral("/note.csv"), 5, QStringLiteral("2,Neroli,Néroli,Neroli,4"));

    const test::ToolRun run = test::runCatalogTool({QStringLiteral("build"), sources, QStringLiteral("-o"), output});

    // 1 stands for problems in the sources; an unusable command-line argument gives 2, as the test
    // of the update time shows.
    EXPECT_EQ(run.exitCode, 1);
    // The order is part of the check: by file name and then by line, whatever order the tables are
    // loaded in.
    EXPECT_EQ(run.errorLines, (QStringList{
                                  QStringLiteral("brand.csv:5: id 8589934592 does not fit in 32 bits"),
                                  QStringLiteral("fragrance.csv:2: large_image \"../x.jpg\" is not a plain file name"),
                                  QStringLiteral("fragrance.csv:3: brand_id 99 names no brand"),
                                  QStringLiteral("fragrance.csv:4: family_id 14 is not a family (0 to 13)"),
                                  QStringLiteral("note.csv:5: duplicate id 2, first given at line 3"),
                                  QStringLiteral("olvy-catalog build: 5 problem(s), nothing written"),
                              }));
    EXPECT_FALSE(QFileInfo::exists(output));
    // Lists plain files only, so the folder with the copied sources does not count.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList());
}

// Runs one small source set per fault and expects exactly one message for each. The base files
// have to be faultless together, and so does the rest of each case's file, or a second message
// would break the comparison.
TEST(CatalogueBuilder, ReportsEachKindOfFault)
{
    struct Case {
        const char* file;
        const char* content;
        const char* expected;
    };
    const Case cases[] = {
        {"perfumer.csv", "id,name,shoe_size\n1,Ana Veld,42\n", "perfumer.csv:1: perfumer has no column \"shoe_size\""},
        {"perfumer.csv", "id,name,name\n1,Ana Veld,Ana\n", "perfumer.csv:1: column name is named twice"},
        {"perfumer.csv", "name\nAna Veld\n", "perfumer.csv:1: column id is missing; every row needs it"},
        {"perfumer.csv", "id,name\n1,Ana Veld,extra\n", "perfumer.csv:2: 3 fields, but the header names 2"},
        {"perfumer.csv", "id,name\n,Ana Veld\n", "perfumer.csv:2: id is empty"},
        {"perfumer.csv", "id,name\nseven,Ana Veld\n", "perfumer.csv:2: id \"seven\" is not a whole number"},
        {"perfumer.csv", "id,name,last_modified\n1,Ana Veld,yesterday\n",
         "perfumer.csv:2: last_modified \"yesterday\" is not a time (seconds since 1970 or ISO 8601)"},
        {"perfumer.csv", "id,name\n1,\"Ana \"Veld\"\n",
         "perfumer.csv:2: text after a closing quote (double a quote inside a quoted field)"},
        {"perfumer.csv", "id,name\n1,Ana\n2,\"Veld\n", "perfumer.csv:3: a quoted field is not closed"},
        {"perfumer.csv", "id,name\n1,Ana\n2,B\xe9la\n", "perfumer.csv:3: not valid UTF-8"},
        {"perfumer.csv", "", "perfumer.csv:1: no header row"},
        {"perfumes.csv", "id\n1\n", "perfumes.csv: no table is called \"perfumes\""},
        {"data_update.csv", "last_update\n1\n", "data_update.csv: the update time comes from --last-update, not from a source file"},
        {"fragrance.csv", "id,name,brand_id,family_id,gender_id\n500,Odd,1,1,4\n", "fragrance.csv:2: gender_id 4 is not a gender code (0 to 3)"},
        {"fragrance.csv", "id,name,brand_id,family_id\n500,No Brand,,1\n", "fragrance.csv:2: brand_id is empty"},
        {"fragrance.csv", "id,name,brand_id,family_id,external_product_id\n500,Short Code,1,1,12345\n",
         "fragrance.csv:2: external_product_id \"12345\" is not a 13-digit product code"},
        {"fragrance.csv", "id,name,brand_id,family_id,small_image\n500,Odd,1,1,\"a\tb.jpg\"\n",
         "fragrance.csv:2: small_image \"a\\u0009b.jpg\" is not a plain file name"},
        {"fragrance.csv", "id,name,brand_id,family_id,medium_image\n500,Odd,1,1,/srv/a.jpg\n",
         "fragrance.csv:2: medium_image \"/srv/a.jpg\" is not a plain file name"},
        {"fragrance.csv", "id,name,brand_id,family_id,story_id\n500,Odd,1,1,77\n", "fragrance.csv:2: story_id 77 names no story"},
        {"style.csv", "id,name\n9,Bold\n", "style.csv:2: id 9 is not a style (1 to 8)"},
        {"pyramid_fragrance_link.csv", "fragrance_id,pyramid_id,pyramid_type_id\n100,1,\n",
         "pyramid_fragrance_link.csv:2: pyramid_type_id is empty"},
        {"recommendation.csv", "parent_fragrance_id,recommendation_fragrance_id,gender\n100,101,1\n100,101,1\n",
         "recommendation.csv:3: duplicate (parent_fragrance_id, recommendation_fragrance_id) (100, 101), first given at line 2"},
        {"recommendation.csv", "parent_fragrance_id,recommendation_fragrance_id,gender\n100,555,1\n",
         "recommendation.csv:2: recommendation_fragrance_id 555 names no fragrance"},
        {"brand.csv", "id,name,owner_id,consolidated_brand_id\n1,Maison Verlaine,4,\n2,Nova & Rey,0,0\n3,Atelier Brûme,,\n",
         "brand.csv:2: owner_id 4 names no owner"},
        // Texts in further languages: language-prefixed columns and the side table's own source.
        {"family.csv", "id,name,de_name\n1,Floral,\" \"\n9,Citrus,Zitrus\n",
         "family.csv:2: de_name is empty; leave the field empty (unquoted) for no text"},
        {"family.csv", "id,name,de_name,de_name\n1,Floral,Blumig,Blumig\n9,Citrus,,\n", "family.csv:1: column de_name is named twice"},
        {"family.csv", "id,name,en_name\n1,Floral,Floral\n9,Citrus,\n", "family.csv:1: family has no column \"en_name\""},
        {"family.csv", "id,name,de_family_group\n1,Floral,Blumen\n9,Citrus,\n",
         "family.csv:1: family has no column \"de_family_group\""},
        {"localized_text.csv", "table_name,row_id,column_name,language,text\nfragrance,555,name,de,Nichts\n",
         "localized_text.csv:2: row_id \"555\" names no fragrance"},
        {"localized_text.csv", "table_name,row_id,column_name,language,text\nfragrance,100,story,de,Eine Geschichte\n",
         "localized_text.csv:2: fragrance.story is no text the side table can hold"},
        {"localized_text.csv", "table_name,row_id,column_name,language,text\nfragrance,100,name,deu,Rose\n",
         "localized_text.csv:2: language \"deu\" is not a two-letter code other than en (English is the tables' own)"},
        {"localized_text.csv", "table_name,row_id,column_name,language,text\nfragrance,100,name,de,\"\"\n",
         "localized_text.csv:2: the text is empty; leave the row out for none"},
        {"localized_text.csv", "table_name,row_id,column_name,language,text\nfragrance,100,name,de,Rose\nfragrance,100,name,de,Rosa\n",
         "localized_text.csv:3: UNIQUE constraint failed: localized_text.table_name, localized_text.column_name, "
         "localized_text.language, localized_text.row_id"},
    };
    // The least a catalogue needs for the cases to refer to; each case replaces or adds one file.
    const std::pair<const char*, const char*> base[] = {
        {"family.csv", "id,name\n1,Floral\n9,Citrus\n"},
        {"brand.csv", "id,name\n1,Maison Verlaine\n"},
        {"fragrance.csv", "id,name,brand_id,family_id\n100,Rose,1,1\n101,Citron,1,9\n"},
        {"note_consolidated.csv", "id,name\n1,Rose\n"},
        {"pyramid.csv", "id,name,note_consolidated_id\n1,Damask Rose,1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Created anew for each case, so no file a previous case added can bring in a second
        // fault.
        test::TemporaryHome home;
        const QString sources = home.filePath(QStringLiteral("sources"));
        QDir().mkpath(sources);
        // The base goes first, so that the case's own file, written next, takes the place of one
        // with the same name.
        for (const auto& [file, content] : base)
            test::writeFile(sources + QLatin1Char('/') + QLatin1String(file), QByteArray(content));
        test::writeFile(sources + QLatin1Char('/') + QLatin1String(c.file), QByteArray(c.content));
        const QString output = home.filePath(QStringLiteral("out.sqlite"));
        // Comparing the full list also rules out follow-up messages, such as a bad row being
        // reported again by a later step.
        EXPECT_EQ(texts(CatalogueBuilder::build(sources, output, kLastUpdate, kBuildTime)),
                  QStringList{QString::fromUtf8(c.expected)});
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

// Builds twice to the same path, the second time with a duplicate id, and expects the first result
// to remain.
TEST(CatalogueBuilder, AFailedBuildLeavesAnEarlierCatalogueAsItWas)
{
    test::TemporaryHome home;
    const QString sources = test::copyFixture(QStringLiteral("valid"), home.path());
    const QString output = home.filePath(QStringLiteral("out.sqlite"));
    ASSERT_TRUE(CatalogueBuilder::build(sources, output, kLastUpdate, kBuildTime).empty());
    test::writeFile(sources + QStringLiteral("/perfumer.csv"), "id,name\n1,Ana Veld\n1,Ana Veld\n");

    // The time is one second later on purpose: had the failed build replaced the file, the query
    // below would give 1740819601.0.
    EXPECT_EQ(CatalogueBuilder::build(sources, output, kLastUpdate + 1, kBuildTime).size(), 1u);
    EXPECT_EQ(rows(output, QStringLiteral("select last_update from data_update")), QStringList{QStringLiteral("1740819600.0")});
}

// Goes through the tool, since turning the argument into a time is part of what is tested. It
// covers accepted forms, an unreadable one, times outside the permitted range and one just inside
// it.
TEST(CatalogueBuilder, TakesTheUpdateTimeInEitherForm)
{
    test::TemporaryHome home;
    const QString sources = QStringLiteral(OLVY_CATALOG_FIXTURES "/valid");
    const QString output = home.filePath(QStringLiteral("out.sqlite"));
    // All four name the same moment: a time without a zone counts as UTC, 10:00 at +01:00 is 09:00
    // UTC, and the bare number is seconds since 1970.
    for (const QString& time : {QStringLiteral("2025-03-01T09:00:00Z"), QStringLiteral("2025-03-01T09:00:00"),
                                QStringLiteral("2025-03-01T10:00:00+01:00"), QStringLiteral("1740819600")}) {
        SCOPED_TRACE(qPrintable(time));
        const test::ToolRun run = test::runCatalogTool({QStringLiteral("build"), sources, QStringLiteral("-o"), output,
                                                        QStringLiteral("--last-update"), time});
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errorLines.join(QLatin1Char('\n')));
        EXPECT_EQ(rows(output, QStringLiteral("select last_update from data_update")), QStringList{QStringLiteral("1740819600.0")});
    }
    // Text that is no time at all is a wrong argument, so the exit code is 2, and the message
    // repeats the word to show what was not understood.
    const test::ToolRun bad = test::runCatalogTool({QStringLiteral("build"), sources, QStringLiteral("-o"), output,
                                                    QStringLiteral("--last-update"), QStringLiteral("soon")});
    EXPECT_EQ(bad.exitCode, 2);
    // value(0) gives an empty text when there are no error lines, so the check fails with a
    // message instead of reading past the end of the list.
    EXPECT_TRUE(bad.errorLines.value(0).contains(QLatin1String("soon"))) << qPrintable(bad.errorLines.join(QLatin1Char('\n')));

    // A time every kiosk would refuse builds nothing: years ahead, or before 2000. A day ahead
    // (a kiosk's time zone or drift) is still taken.
    QFile::remove(output);
    for (const QString& time : {QStringLiteral("2035-01-01T00:00:00Z"), QStringLiteral("1999-12-31T23:59:59Z")}) {
        SCOPED_TRACE(qPrintable(time));
        const test::ToolRun refused = test::runCatalogTool({QStringLiteral("build"), sources, QStringLiteral("-o"), output,
            QStringLiteral("--last-update"), time});
        EXPECT_EQ(refused.exitCode, 2);
        // The refusal names the column the time was meant for, unlike the unreadable case, which
        // quotes the argument.
        EXPECT_TRUE(refused.errorLines.value(0).contains(QLatin1String("data_update.last_update"))) << qPrintable(refused.errorLines.join(QLatin1Char('\n')));
        // Holds only because the catalogue from the successful builds was removed before this
        // loop.
        EXPECT_FALSE(QFile::exists(output));
    }
    // Counted from the current time, because the limit moves with the clock. 23 hours, or 82800
    // seconds, stays an hour below a full day, so a slow run or rounding to whole seconds cannot
    // tip it over.
    const QString soon = QDateTime::currentDateTimeUtc().addSecs(qint64(23) * 3600).toString(Qt::ISODate);
    EXPECT_EQ(test::runCatalogTool({QStringLiteral("build"), sources, QStringLiteral("-o"), output, QStringLiteral("--last-update"), soon}).exitCode, 0);
}
