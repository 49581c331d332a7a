/*
 * Checks which fragrances are suggested as similar to which, how the suggestions are explained,
 * and how they are stored and kept in step with the catalogue. The first tests fill a small
 * database from the literal rows below and read a model from it, so each expected list can be
 * worked out by hand from those rows. The next ones write the suggestions into their table, then
 * change source rows and watch the table's status. The last ones run the command line tool as a
 * separate process and compare its exit codes and text. A change to one literal row can therefore
 * shift rankings, row counts and printed lines in several tests at once.
 */
#include "ComputedRecommendations.h"
#include "SimilarityModel.h"
#include "data/CatalogueChecker.h"
#include "data/ComputedRecommendationTable.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include "CatalogueTestSupport.h"
#include "TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

using namespace olvy;
using namespace olvy::catalog;

namespace {

// Consolidated notes: 1 bergamot (common), 2 rose, 3 oud (rare), 4 vanilla. Fragrances:
// 10, 11 alike (feminine, family 1), 14 the same but masculine, 15 the same but unstocked,
// 16 the same but shared; 12 shares only the rare oud, 13 only the common bergamot, 21 has the
// oud in an accord; 17 and 18 share nothing with 10; 19 and 20 are masculine with bergamot.
constexpr const char* kFragrances[] = {
    "insert into fragrance (id, name, gender_id, family_id, note_id, sub_note_id, stocked) values (10, 'Ten', 1, 1, 1, 'rose.dew', 1)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, sub_note_id, stocked) values (11, 'Eleven', 1, 1, 1, 'rose.dew', 1)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, stocked) values (12, 'Twelve', 1, 2, 5, 1)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, stocked) values (13, 'Thirteen', 1, 2, 6, 1)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, sub_note_id, stocked) values (14, 'Fourteen', 2, 1, 1, 'rose.dew', 1)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, sub_note_id, stocked) values (15, 'Fifteen', 1, 1, 1, 'rose.dew', 0)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, sub_note_id, stocked) values (16, 'Sixteen', 3, 1, 1, 'rose.dew', 1)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, stocked) values (17, 'Seventeen', 1, 3, 7, 1)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, stocked) values (18, 'Eighteen', 1, 3, 7, 1)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, stocked) values (19, 'Nineteen', 2, 4, 8, 1)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, stocked) values (20, 'Twenty', 2, 4, 8, 1)",
    "insert into fragrance (id, name, gender_id, family_id, note_id, show_notes, stocked) values (21, 'Twenty-one', 1, 5, 9, 0, 1)",
};
// The first statement gives the notes at their pyramid levels, the second the one note that sits
// in an accord. Bergamot (1) is in eight pyramids, oud (3) in six and in the accord of 21; that
// difference is what makes one common and the other rare. The pyramid ids (501 to 504) differ from
// the consolidated ids (1 to 4) on purpose of the expected terms below, which hold consolidated
// ids.
constexpr const char* kLinks[] = {
    "insert into pyramid_fragrance_link (fragrance_id, pyramid_id, pyramid_type_id, note_consolidated_id) values "
    "(10, 501, 1, 1), (10, 502, 2, 2), (10, 503, 3, 3), (11, 501, 1, 1), (11, 502, 2, 2), (11, 503, 3, 3), "
    "(14, 501, 1, 1), (14, 502, 2, 2), (14, 503, 3, 3), (15, 501, 1, 1), (15, 502, 2, 2), (15, 503, 3, 3), "
    "(16, 501, 1, 1), (16, 502, 2, 2), (16, 503, 3, 3), (12, 503, 3, 3), (13, 501, 1, 1), (19, 501, 1, 1), (20, 501, 1, 1), "
    "(17, 504, 3, 4), (18, 504, 3, 4)",
    "insert into accord_fragrance_link (fragrance_id, accord_id, note_consolidated_id) values (21, 7, 3)",
};

// Gives one script with the fragrances first and the links after them. With `reversed` the links
// come before the fragrances they name, so the tables must accept links whose fragrance is not
// there yet.
QString inserts(bool reversed)
{
    QStringList statements;
    for (const char* statement : kFragrances)
        statements << QString::fromLatin1(statement);
    for (const char* statement : kLinks)
        statements << QString::fromLatin1(statement);
    // Only whole statements change places; the rows inside the one long pyramid insert keep their
    // order.
    if (reversed)
        std::reverse(statements.begin(), statements.end());
    // join puts a semicolon between statements only, so the last one gets its own.
    return statements.join(QLatin1String(";\n")) + QLatin1Char(';');
}

// A catalogue file made from the rows above and held open for writing as long as the object lives,
// so a test can edit it with plain SQL between two checks.
class Catalogue {
public:
    // GoogleTest's ASSERT macros cannot be used in a constructor. A failed open is therefore only
    // recorded, and the test runs on with a closed database.
    explicit Catalogue(const QString& path, bool reversed = false)
    {
        test::createCatalogue(path, inserts(reversed));
        EXPECT_TRUE(database.open(path, SqliteDatabase::Mode::ReadWrite));
    }

    // Reads the model anew at each call, so edits made in between count. An unreadable model, an
    // unknown fragrance and a count of 0 all give an empty list; a test that expects an empty list
    // cannot tell them apart.
    std::vector<qint64> ranked(qint64 fragranceId, int count = kComputedPerFragrance)
    {
        std::optional<SimilarityModel> model = SimilarityModel::read(database, nullptr);
        std::vector<qint64> ids;
        if (!model || !model->indexOf(fragranceId))
            return ids;
        // The model and its ranker work with positions, not identifiers: indexOf turns the
        // identifier into a position on the way in, and fragranceId turns each suggestion back on
        // the way out.
        for (const SimilarityModel::Suggestion& suggestion : SimilarityModel::Ranker(*model).rank(*model->indexOf(fragranceId), count))
            ids.push_back(model->fragranceId(suggestion.fragrance));
        return ids;
    }

    // Every stored row, as text, in key order.
    QStringList stored()
    {
        // Scores are written with 17 significant digits, which is enough to tell any two different
        // doubles apart. Equal text therefore means equal scores to the last bit, not merely close
        // ones.
        QStringList rows;
        SqliteStatement statement(database, "select * from computed_recommendation order by parent_fragrance_id, rank");
        while (statement.step())
            rows << QStringLiteral("%1 %2 %3 %4 %5").arg(statement.integer(0)).arg(statement.integer(1)).arg(statement.integer(2)).arg(statement.real(3), 0, 'g', 17).arg(statement.integer(4));
        return rows;
    }

    SqliteDatabase database{QStringLiteral("test")};
};

} // namespace

TEST(SimilarityModel, RanksStockedFragrancesOfTheGenderRuleByRareSharedTerms)
{
    test::TemporaryHome home;
    Catalogue catalogue(home.filePath(QStringLiteral("c.sqlite")));
    struct Case {
        qint64 fragrance;
        std::vector<qint64> expected;
    };
    // Fragrance 16 has ten candidates, but ranked stops at kComputedPerFragrance, so 17 and 18,
    // which share nothing with it, fall off the end. For 10 there are only six candidates, so
    // these two still appear. Fragrance 14 is masculine and gets just 19 and 20, although 10 and
    // 11 have the very same notes.
    const Case cases[] = {
        // Its twin first; the rare oud before the common bergamot; a note shared at its level
        // before a note met only in an accord; what shares nothing last, by identifier. Never
        // itself, an unstocked one (15), a masculine (14, 19, 20) or a shared one (16).
        {10, {11, 12, 13, 21, 17, 18}},
        // Shared: every gender; the three alike tie and go by identifier.
        {16, {10, 11, 14, 12, 19, 20, 13, 21}},
        {14, {19, 20}},
        // An unstocked fragrance gets suggestions too; it is never one.
        {15, {10, 11, 12, 13, 21, 17, 18}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalogue.ranked(c.fragrance), c.expected) << "fragrance " << c.fragrance;
    // A smaller count cuts the same order from the end: the first two of the six listed for
    // fragrance 10.
    EXPECT_EQ(catalogue.ranked(10, 2), (std::vector<qint64>{11, 12}));
    EXPECT_EQ(catalogue.ranked(10, 0), std::vector<qint64>());
}

TEST(SimilarityModel, ExplainsWhatTwoFragrancesShare)
{
    test::TemporaryHome home;
    Catalogue catalogue(home.filePath(QStringLiteral("c.sqlite")));
    const std::optional<SimilarityModel> model = SimilarityModel::read(catalogue.database, nullptr);
    ASSERT_TRUE(model);
    // Returns the shared terms in the model's order together with the sum of their contributions,
    // so that one call can check both the explanation and the score it adds up to.
    const auto shared = [&](qint64 a, qint64 b) {
        std::vector<Term> terms;
        double sum = 0;
        for (const SimilarityModel::SharedTerm& term : model->sharedTerms(*model->indexOf(a), *model->indexOf(b))) {
            terms.push_back(term.term);
            sum += term.contribution;
        }
        return std::pair(terms, sum);
    };
    const auto [twins, twinScore] = shared(10, 11);
    // Each pyramid note counts twice: once at its level and once as a scent wherever it occurs.
    // Three notes thus give six terms, and family, main note and sub-note make nine. The order is
    // by kind and then by identifier. The sub-note's 0 is no catalogue identifier but a number
    // that subNoteKey turns back into the text.
    EXPECT_EQ(twins, (std::vector<Term>{{TermKind::Family, 1}, {TermKind::MainNote, 1}, {TermKind::SubNote, 0}, {TermKind::TopNote, 1}, {TermKind::HeartNote, 2}, {TermKind::BaseNote, 3}, {TermKind::Scent, 1}, {TermKind::Scent, 2}, {TermKind::Scent, 3}}));
    // Fragrances with the same terms score 1, and the contributions have to add up to that. The
    // tolerance only allows for rounding in the sum.
    EXPECT_NEAR(twinScore, 1.0, 1e-12);
    EXPECT_EQ(model->subNoteKey(0), QStringLiteral("rose.dew"));
    // The oud of an accord meets the oud of a pyramid through the consolidated note.
    EXPECT_EQ(shared(10, 21).first, (std::vector<Term>{{TermKind::Scent, 3}}));
    EXPECT_TRUE(shared(10, 17).first.empty());
}

TEST(ComputedRecommendations, AreTheSameWhateverTheOrderOfTheRows)
{
    test::TemporaryHome home;
    Catalogue forwards(home.filePath(QStringLiteral("a.sqlite")));
    Catalogue backwards(home.filePath(QStringLiteral("b.sqlite")), true);
    QString error;
    ASSERT_TRUE(writeComputedRecommendations(forwards.database, &error)) << error.toStdString();
    ASSERT_TRUE(writeComputedRecommendations(backwards.database, &error)) << error.toStdString();
    // The sum below is 42 + 7 + 6 + 8 = 63 rows. The seven stocked feminine ones are 10, 11, 12,
    // 13, 17, 18 and 21, each with the other six as candidates; the unstocked 15 has all seven.
    const QStringList rows = forwards.stored();
    // Every fragrance, stocked or not, with its candidates up to the stored number: seven stocked
    // feminine ones (six candidates each), the unstocked feminine one (seven), three masculine
    // ones (two) and the shared one (eight of its ten).
    EXPECT_EQ(rows.size(), 7 * 6 + 7 + 3 * 2 + 8);
    // The first three columns are the parent, the suggested fragrance and the rank, which starts
    // at 1.
    EXPECT_EQ(rows.value(0).section(u' ', 0, 2), QStringLiteral("10 11 1"));
    EXPECT_EQ(backwards.stored(), rows);
    // Computed again over the table it wrote: the same rows, and current.
    ASSERT_TRUE(writeComputedRecommendations(forwards.database, &error));
    // A second run has to replace the rows. Had it added to them, the list would be longer than
    // before.
    EXPECT_EQ(forwards.stored(), rows);
    EXPECT_EQ(ComputedRecommendationTable::status(forwards.database.handle()), ComputedRecommendationTable::Status::Current);
}

TEST(ComputedRecommendations, GoStaleWithTheRowsTheyComeFromAndOnlyThose)
{
    test::TemporaryHome home;
    Catalogue catalogue(home.filePath(QStringLiteral("c.sqlite")));
    using ComputedRecommendationTable::Status;
    // Asks the database again at each call, so the same lambda serves before and after an edit.
    const auto status = [&] { return ComputedRecommendationTable::status(catalogue.database.handle()); };
    EXPECT_EQ(status(), Status::Missing);
    QString error;
    ASSERT_TRUE(writeComputedRecommendations(catalogue.database, &error)) << error.toStdString();
    // Each edit touches another input of the ranking: stock, gender, family, sub-note, pyramid
    // level, an accord's link and the consolidated note. A new input of the model needs a line
    // here too.
    const char* const edits[] = {
        "update fragrance set stocked = 0 where id = 11",
        "update fragrance set gender_id = 2 where id = 12",
        "update fragrance set family_id = 9 where id = 13",
        "update fragrance set sub_note_id = 'rose.tea' where id = 10",
        "update pyramid_fragrance_link set pyramid_type_id = 2 where fragrance_id = 12",
        "delete from accord_fragrance_link where fragrance_id = 21",
        "update pyramid_fragrance_link set note_consolidated_id = null where fragrance_id = 13",
    };
    for (const char* edit : edits) {
        // The savepoint lets every edit start from the same current table, without computing it
        // again each time.
        ASSERT_TRUE(catalogue.database.exec("savepoint edit")) << edit;
        ASSERT_TRUE(catalogue.database.exec(edit)) << edit;
        EXPECT_EQ(status(), Status::Stale) << edit;
        // In SQLite, "rollback to" undoes the edit but leaves the savepoint open; the release is
        // what ends it.
        ASSERT_TRUE(catalogue.database.exec("rollback to edit; release edit"));
        // Current again once the old values are back: the status follows from the content of the
        // rows, not from the fact that something was written.
        EXPECT_EQ(status(), Status::Current) << edit;
    }
    // Names and the editorial rows are not what they are computed from.
    ASSERT_TRUE(catalogue.database.exec("update fragrance set name = 'Dix' where id = 10; "
                                        "insert into recommendation values (10, 13, 1, 1, null, 1, 1, 1)"));
    EXPECT_EQ(status(), Status::Current);
}

TEST(ComputedRecommendations, AreWrittenByBuildAndIndexAndCheckedLikeTheSearchIndex)
{
    test::TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("c.sqlite"));
    ASSERT_EQ(test::runCatalogTool({QStringLiteral("build"), QStringLiteral(OLVY_CATALOG_FIXTURES "/valid"), QStringLiteral("-o"), path})
                  .exitCode,
        0);
    {
        // The block closes this connection before the tool, a process of its own, opens the same
        // file.
        SqliteDatabase database(QStringLiteral("test"));
        ASSERT_TRUE(database.open(path, SqliteDatabase::Mode::ReadWrite));
        // The shared fragrance's one stocked candidate.
        SqliteStatement rows(database, "select recommendation_fragrance_id from computed_recommendation where parent_fragrance_id = 101");
        ASSERT_TRUE(rows.step());
        EXPECT_EQ(rows.integer(0), 100);
        // Changes an input behind the tool's back, so the stored suggestions no longer belong to
        // the rows.
        ASSERT_TRUE(database.exec("update fragrance set family_id = 2 where id = 100"));
    }
    const test::ToolRun stale = test::runCatalogTool({QStringLiteral("check"), path});
    EXPECT_EQ(stale.exitCode, 1);
    // One line exactly: the changed family must upset nothing else that the check looks at.
    EXPECT_EQ(stale.errorLines.size(), 1) << qPrintable(stale.errorLines.join(u'\n'));
    EXPECT_TRUE(stale.errorLines.value(0).contains(QLatin1String("computed recommendations do not match")))
        << qPrintable(stale.errorLines.join(u'\n'));
    // The message ends with the command that repairs the file, path included, ready to be copied.
    // The index run below is that same command.
    EXPECT_TRUE(stale.errorLines.value(0).endsWith(QStringLiteral("olvy-catalog index ") + path));
    // A downloaded candidate is refused for it too.
    EXPECT_EQ(CatalogueChecker::check(path, CatalogueChecker::SearchIndexRule::MayBeMissing).size(), 1u);

    EXPECT_EQ(test::runCatalogTool({QStringLiteral("index"), path}).exitCode, 0);
    EXPECT_EQ(test::runCatalogTool({QStringLiteral("check"), path}).errorLines, QStringList());

    // A catalogue without the table, as older ones and other tools' are, passes as before.
    {
        SqliteDatabase database(QStringLiteral("test"));
        ASSERT_TRUE(database.open(path, SqliteDatabase::Mode::ReadWrite));
        // Both tables go together, the suggestions and the fingerprint kept beside them.
        ASSERT_TRUE(database.exec("drop table computed_recommendation; drop table computed_recommendation_fingerprint"));
    }
    EXPECT_EQ(test::runCatalogTool({QStringLiteral("check"), path}).errorLines, QStringList());
}

TEST(SimilarCommand, ExplainsTheTopSuggestionsOfANameOrIdentifier)
{
    test::TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("c.sqlite"));
    Catalogue catalogue(path);
    // Joins standard output and standard error, in that order, so the same lambda serves answers
    // and refusals.
    const auto similar = [&](const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(OLVY_CATALOG_TOOL), QStringList{QStringLiteral("similar"), path} + arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return std::pair(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()));
    };
    // The fixture's name is "Ten", so this also shows that the case of the letters does not
    // matter.
    const auto [byName, text] = similar({QStringLiteral("TEN")});
    EXPECT_EQ(byName, 0) << qPrintable(text);
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // Fatal, because the lines below are read by index.
    ASSERT_GE(lines.size(), 4) << qPrintable(text);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("10 Ten (feminine): the stocked fragrances of its gender"))) << qPrintable(lines[0]);
    EXPECT_EQ(lines[1], QStringLiteral("1. 11 Eleven (feminine)  score 1.000"));
    // Six of the nine shared terms are shown. The three scents are left out, since the same notes
    // already stand under top, heart and base; only a scent met at no common level is listed, as
    // "notes elsewhere".
    EXPECT_EQ(lines[2], QStringLiteral("   shares family #1; main note #1; sub-note rose.dew; top #1; heart #2; base #3"));
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("2. 12 Twelve (feminine)  score 0."))) << qPrintable(lines[3]);
    EXPECT_TRUE(text.contains(QLatin1String("shares notes elsewhere #3\n"))) << qPrintable(text); // the accord's oud
    EXPECT_TRUE(text.contains(QLatin1String("shares nothing\n")));
    // The suggestions were never written to this catalogue, so the output closes with the command
    // that would store them.
    EXPECT_TRUE(text.endsWith(QStringLiteral("add them with: olvy-catalog index %1\n").arg(path))) << qPrintable(text);
    // The two candidates of 14 are 19 and 20. The heading names the gender as well, but no score,
    // so it is not counted.
    EXPECT_EQ(similar({QStringLiteral("14")}).second.count(QLatin1String("(masculine)  score")), 2);

    // Exit code 1 stands for a fragrance that is not found, by name or by number; 2 below for a
    // missing argument.
    EXPECT_EQ(similar({QStringLiteral("Nobody")}), std::pair(1, QStringLiteral("%1: no fragrance is named \"Nobody\"\n").arg(path)));
    EXPECT_EQ(similar({QStringLiteral("99")}).first, 1);
    EXPECT_EQ(similar({}).first, 2);
}
