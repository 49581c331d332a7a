/*
 * Starts the catalogue tool as a separate process with its query command and compares what it
 * prints and the status it exits with. Each test gets a fresh catalogue file in a temporary home.
 * Successful queries print their records followed by a count, or "none" for a single record that
 * does not exist. Wrong command lines must leave standard output empty and put the usage on the
 * error stream.
 */
#include "TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// What one finished run leaves behind: the exit status and both output streams, kept apart and
// decoded as UTF-8.
struct Result {
    int status;
    QString output;
    QString errors;
};

class QueryCommandTest : public ::testing::Test {
public:
    void SetUp() override
    {
        catalogue = home.filePath(QStringLiteral("catalogue.sqlite"));
        // Fragrance 13 is unstocked and has no French name, both brands belong to the same group,
        // and the recommendations mix two genders, so each query below has something to filter,
        // merge or keep.
        olvy::test::createCatalogue(catalogue, QStringLiteral(R"(
insert into fragrance (id, name, eng_search, stocked, fr_name, gender_id) values
  (12, 'Rose Noire', 'ROSE NOIRE', 1, 'Rose noire FR', 1), (13, 'Rosewood', 'ROSEWOOD', 0, null, 2);
insert into recommendation values (12, 13, 1, 2, 3, 1, 1, 2), (12, 14, 0, 0, 0, 1, 2, 1), (12, 13, 0, 0, 0, 2, 1, 1);
insert into brand (id, name, eng_search, consolidated_brand_id) values (1, 'Dior Home', 'dior home', 5), (2, 'Dior Sport', 'dior sport', 5);
insert into consolidated_brand values (5, 'Dior Group');
)"));
    }

    // Puts "query" in front of the arguments and waits up to 30 seconds for the tool to end.
    // QProcess buffers both streams meanwhile, so they can be read after the exit.
    Result run(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(OLVY_CATALOG_TOOL), QStringList{QStringLiteral("query")} + arguments);
        process.waitForFinished(30000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    olvy::test::TemporaryHome home;
    QString catalogue;
};

TEST_F(QueryCommandTest, PrintsEachRecordThenTheCount)
{
    // Rosewood is unstocked and has no French name, but the search still counts it. Rose Noire is
    // printed under its French name because of the language option.
    const Result search = run({QStringLiteral("--db"), catalogue, QStringLiteral("--lang"), QStringLiteral("fr"),
                               QStringLiteral("findFragrancesForSearchTerm"), QStringLiteral("ros")});
    EXPECT_EQ(search.status, 0) << search.errors.toStdString();
    EXPECT_EQ(search.output.count(QStringLiteral("Class name: Fragrance")), 2);
    EXPECT_TRUE(search.output.contains(QStringLiteral("name: Rose noire FR\n")));
    EXPECT_TRUE(search.output.endsWith(QStringLiteral("\n2 records\n")));

    const Result missing = run({QStringLiteral("--db"), catalogue, QStringLiteral("findFragrance"), QStringLiteral("99")});
    EXPECT_EQ(missing.output, QStringLiteral("none\n"));

    // Both brands match "DIOR" in spite of the case, and both belong to group 5, so the group is
    // printed once. The option may come after the search term.
    const Result brands = run({QStringLiteral("--db"), catalogue, QStringLiteral("findBrandsForSearchTerm"), QStringLiteral("DIOR"),
                               QStringLiteral("--consolidated")});
    EXPECT_EQ(brands.output, QStringLiteral("\n\nClass name: BrandConsolidated\nconsolidatedBrandId: 5\nname: Dior Group\n1 records\n"));

    const Result female = run({QStringLiteral("--db"), catalogue, QStringLiteral("--lang"), QStringLiteral("en"),
                               QStringLiteral("findRecommendationsforFragrance"), QStringLiteral("12"), QStringLiteral("--gender"),
                               QStringLiteral("1")});
    EXPECT_EQ(female.output, QStringLiteral(
        "Recommendation parentFragranceId=12 recommendationFragranceId=14 familyId=0 subFamilyId=0 noteId=0 subNoteId=0 line=1 "
        "priority=2 genderId=1\n"
        "Recommendation parentFragranceId=12 recommendationFragranceId=13 familyId=0 subFamilyId=0 noteId=0 subNoteId=0 line=2 "
        "priority=1 genderId=1\n2 records\n"));

    const Result explore = run({QStringLiteral("--db"), catalogue, QStringLiteral("findFragrancesUsingQuery"),
                                QStringLiteral("select * from fragrance where id > 0")});
    EXPECT_TRUE(explore.output.endsWith(QStringLiteral("\n1 records\n")));  // the unstocked one is left out
}

TEST_F(QueryCommandTest, WrongCommandLinesGiveTheUsageAndStatusTwo)
{
    // In order: an unknown query, a missing argument, a word in place of a number, a number too
    // large for 32 bits (4294967296 is 2 to the power 32, which would be cut to 0), an option this
    // query does not take, no database option, and a database file that does not exist.
    const std::vector<QStringList> cases = {
        {QStringLiteral("--db"), catalogue, QStringLiteral("findNothing"), QStringLiteral("1")},
        {QStringLiteral("--db"), catalogue, QStringLiteral("findFragrance")},
        {QStringLiteral("--db"), catalogue, QStringLiteral("findFragrance"), QStringLiteral("twelve")},
        {QStringLiteral("--db"), catalogue, QStringLiteral("findFragrance"), QStringLiteral("4294967296")},
        {QStringLiteral("--db"), catalogue, QStringLiteral("findFragrance"), QStringLiteral("12"), QStringLiteral("--consolidated")},
        {QStringLiteral("findFragrance"), QStringLiteral("12")},
        {QStringLiteral("--db"), home.filePath(QStringLiteral("absent.sqlite")), QStringLiteral("findFragrance"), QStringLiteral("12")},
    };
    for (const QStringList& arguments : cases) {
        const Result result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(result.errors.contains(QStringLiteral("usage: olvy-catalog query"))) << result.errors.toStdString();
        // Nothing may reach standard output, so a caller reading records never gets the usage text
        // among them.
        EXPECT_TRUE(result.output.isEmpty());
    }
    // The catalogue is only read: a missing file was not created.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("absent.sqlite"))));
}

} // namespace
