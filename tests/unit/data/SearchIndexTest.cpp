#include "data/BrandManager.h"
#include "data/FragranceManager.h"
#include "data/NoteConsolidatedManager.h"
#include "data/SearchIndex.h"

#include "CatalogueFixture.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using namespace olvy;

namespace {

// Letters that LIKE folds (ASCII) and does not (accents, sharp s), the wildcards themselves,
// quotes and blanks; a small alphabet so that short terms match often and names repeat.
const QString kAlphabet = QStringLiteral("abcrosABCROSéÉèïöÖßøæ%_\"' -");

class SearchIndexTest : public test::CatalogueTest {
public:
    void SetUp() override
    {
        useCatalogue(QString());
        // The app's connection is read-only; the test writes through one of its own.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(DatabaseHelper::databasePath()).constData(), &writer), SQLITE_OK);
        sqlite3* db = writer;
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        fill(db, "insert into fragrance (id, name, eng_search, fr_name, nl_name, stocked) values (?, ?, ?, ?, ?, 1)", 1500, 5);
        fill(db, "insert into brand (id, name, eng_search) values (?, ?, ?)", 400, 3);
        fill(db, "insert into note_consolidated (id, name, fr_name, nl_name) values (?, ?, ?, ?)", 400, 4);
        for (int id = 0; id < 40; ++id)
            sqlite3_exec(db, QStringLiteral("insert into consolidated_brand values (%1, 'Group %2')").arg(id).arg(id % 7).toUtf8(),
                         nullptr, nullptr, nullptr);
        sqlite3_exec(db, "update brand set consolidated_brand_id = id % 40", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }

    // Rows of random texts; every text column may be NULL, names repeat so that ties are common.
    // The identifiers 1 to `rows` go in shuffled, so that neither they nor the names follow the
    // order of insertion (the rowids).
    void fill(sqlite3* db, const char* sql, int rows, int columns)
    {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
        std::vector<int> ids(static_cast<size_t>(rows));
        std::iota(ids.begin(), ids.end(), 1);
        std::shuffle(ids.begin(), ids.end(), random);
        for (const int id : ids) {
            sqlite3_bind_int(statement, 1, id);
            for (int column = 2; column <= columns; ++column) {
                const QByteArray text = (column == 2 || column > 3 ? randomText(1, 3) : randomText(0, 12)).toUtf8();
                if (random() % 10 == 0)
                    sqlite3_bind_null(statement, column);
                else
                    sqlite3_bind_text(statement, column, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }

    QString randomText(int shortest, int longest)
    {
        QString text;
        const int length = std::uniform_int_distribution<int>(shortest, longest)(random);
        for (int i = 0; i < length; ++i)
            text += kAlphabet[std::uniform_int_distribution<int>(0, int(kAlphabet.size()) - 1)(random)];
        return text;
    }

    // Random terms of 0 to 7 characters, mostly of three and more.
    QStringList randomTerms(int count)
    {
        QStringList terms = {QString(), QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("%%%"), QStringLiteral("ros"),
                             QStringLiteral("ÉÉ"), QStringLiteral("a_c"), QStringLiteral("ab%cr"), QStringLiteral("\"a\"")};
        while (terms.size() < count)
            terms.append(randomText(random() % 4 == 0 ? 0 : 3, 7));
        return terms;
    }

    // Every search's full descriptions, in each of `languages`, for each term.
    QStringList searchAll(const QStringList& terms, const QStringList& languages = {"en", "fr", "nl"})
    {
        FragranceManager fragrances;
        NoteConsolidatedManager notes;
        BrandManager brands;
        QStringList results;
        for (const QString& language : languages) {
            setUserLanguage(language);
            for (const QString& term : terms) {
                QString result;
                for (const Fragrance& fragrance : fragrances.findFragrancesForSearchTerm(term, language))
                    result += fragrance.description();
                for (const NoteConsolidated& note : notes.findNotesConsolidatedForSearchTerm(term, language))
                    result += note.description();
                for (const Brand& brand : brands.findBrandsForSearchTerm(term, language))
                    result += brand.description();
                for (const BrandConsolidated& group : brands.findConsolidatedBrandsForSearchTerm(term, language))
                    result += group.description();
                results.append(language + QLatin1Char(' ') + term + QLatin1Char('\n') + result);
            }
        }
        return results;
    }

    // Builds the index and reopens the catalogue, which checks it again.
    void buildIndex()
    {
        QString error;
        ASSERT_TRUE(SearchIndex::create(writer, &error)) << error.toStdString();
        DatabaseHelper::sharedInstance().closeDatabase();
    }

    static void expectSameResults(const QStringList& results, const QStringList& expected)
    {
        ASSERT_EQ(results.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(results[i], expected[i]) << expected[i].section(QLatin1Char('\n'), 0, 0).toStdString();
    }

    // Statements prepared by a search of three letters and one of two: 2 when the first used the index.
    static int statementsOfTwoSearches()
    {
        FragranceManager fragrances;
        fragrances.findFragrancesForSearchTerm(QStringLiteral("ros"), QStringLiteral("en"));
        fragrances.findFragrancesForSearchTerm(QStringLiteral("ro"), QStringLiteral("en"));
        return fragrances.preparedStatementCount();
    }

    void TearDown() override
    {
        sqlite3_close(writer);
        CatalogueTest::TearDown();
    }

    std::mt19937 random{20240611};
    sqlite3* writer = nullptr;
};

TEST_F(SearchIndexTest, IndexedSearchesGiveThePlainRowsInThePlainOrder)
{
    const QStringList terms = randomTerms(120);
    const QStringList plain = searchAll(terms);
    int matched = 0;
    for (const QString& result : plain)
        matched += result.count(QStringLiteral("Class name"));
    EXPECT_GT(matched, 5000);  // the terms exercise the searches, not only their empty results

    buildIndex();
    expectSameResults(searchAll(terms), plain);
    EXPECT_EQ(statementsOfTwoSearches(), 2);  // the indexed statement is what ran
}

TEST_F(SearchIndexTest, SideTextsChangeOnlyTheirLanguageWhoseIndexedSearchesGiveThePlainRows)
{
    const QStringList terms = randomTerms(60);
    buildIndex();
    const QStringList before = searchAll(terms);
    // German names for most notes and some fragrances, random as the other texts, repeating.
    sqlite3_exec(writer, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(writer, "insert into localized_text values (?, ?, 'name', 'de', ?)", -1, &statement, nullptr), SQLITE_OK);
    for (const auto& [table, rows, share] : {std::tuple{"note_consolidated", 400, 7}, std::tuple{"fragrance", 1500, 3}}) {
        for (int id = 1; id <= rows; ++id) {
            if (int(random() % 10) >= share)
                continue;
            const QByteArray rowId = QByteArray::number(id);
            const QByteArray text = randomText(1, 12).toUtf8();
            sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, rowId.constData(), int(rowId.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 3, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_exec(writer, "commit", nullptr, nullptr, nullptr);
    DatabaseHelper::sharedInstance().closeDatabase();
    EXPECT_EQ(SearchIndex::status(writer), SearchIndex::Status::Stale);
    const QStringList germanPlain = searchAll(terms, {"de"});
    EXPECT_EQ(statementsOfTwoSearches(), 1);

    buildIndex();
    expectSameResults(searchAll(terms), before);
    expectSameResults(searchAll(terms, {"de"}), germanPlain);
    EXPECT_EQ(statementsOfTwoSearches(), 2);
}

TEST_F(SearchIndexTest, AnEditedCatalogueIsSearchedPlainlyUntilItsIndexIsRebuilt)
{
    buildIndex();
    sqlite3* db = writer;
    ASSERT_EQ(SearchIndex::status(db), SearchIndex::Status::Current);
    // Edits as a content team member might make them with sqlite3: texts changed, rows gone
    // and rows added, so that the old index misses some matches and offers rows that are gone.
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (const char* sql : {"update fragrance set eng_search = ? where id % 7 = 0", "update brand set eng_search = ? where id % 5 = 0",
                            "update note_consolidated set fr_name = ? where id % 3 = 0"}) {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
        const QByteArray text = randomText(4, 10).toUtf8();
        sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db, "delete from fragrance where id % 11 = 0", nullptr, nullptr, nullptr);
    fill(db, "insert into fragrance (id, name, eng_search, fr_name, nl_name, stocked) values (? + 5000, ?, ?, ?, ?, 1)", 200, 5);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    EXPECT_EQ(SearchIndex::status(db), SearchIndex::Status::Stale);

    const QStringList terms = randomTerms(120);
    DatabaseHelper::sharedInstance().closeDatabase();
    const QStringList stale = searchAll(terms);
    EXPECT_EQ(statementsOfTwoSearches(), 1);  // the plain statement served both

    buildIndex();
    expectSameResults(searchAll(terms), stale);
    EXPECT_EQ(statementsOfTwoSearches(), 2);
}

TEST_F(SearchIndexTest, AnIndexOfOtherRowidsIsStale)
{
    // Another tool copied the rows and the index, but the rows got other rowids.
    buildIndex();
    sqlite3* db = writer;
    sqlite3_exec(db, "create table copy as select * from brand; delete from brand; insert into brand select * from copy order by id desc; "
                     "drop table copy",
                 nullptr, nullptr, nullptr);
    EXPECT_EQ(SearchIndex::status(db), SearchIndex::Status::Stale);
    sqlite3_exec(db, "drop table search_index_fingerprint", nullptr, nullptr, nullptr);
    EXPECT_EQ(SearchIndex::status(db), SearchIndex::Status::Missing);
}

TEST_F(SearchIndexTest, FirstRowsAreTheStartOfTheWholeSearch)
{
    // After the random rows, in every language's order, 2500 more whose every column differs
    // from every other. A term too short for the search index is looked for among the first
    // 2000 names only: one found only among the last of them ("qj") finds no first rows, while
    // the index finds a longer one ("late 24") wherever it is.
    sqlite3_exec(writer, R"(
        with recursive n(i) as (select 0 union all select i + 1 from n where i < 2499)
        insert into fragrance select 100000 + i, printf('ÿ%04d', i), 'p' || i, 20000 + i, 30000 + i, 40000 + i, 50000 + i,
            's' || i, 'sales ' || i, 'country ' || i, i % 12, 1900 + i, 'l' || i, 'm' || i, 's' || i,
            printf('LATE %04d', i) || (case when i % 2 = 0 then ' ROS' else '' end) || (case when i >= 2400 then ' QJ' else '' end), i % 2, 60000 + i, 86400.5 + i, 1 - i % 2,
            'e' || i, null, null from n)",
        nullptr, nullptr, nullptr);
    FragranceManager fragrances;
    EXPECT_TRUE(fragrances.findFirstFragrancesForSearchTerm(QStringLiteral("ros"), QStringLiteral("en"), 12).isEmpty())
        << "no first rows without the name-order indexes";

    buildIndex();
    ASSERT_TRUE(DatabaseHelper::sharedInstance().connection());
    ASSERT_TRUE(DatabaseHelper::sharedInstance().hasNameOrders());
    const auto described = [](const QList<Fragrance>& list) {
        QStringList lines;
        for (const Fragrance& fragrance : list)
            lines.append(fragrance.description());
        return lines;
    };
    QStringList terms = randomTerms(60);
    terms += {QStringLiteral("late"), QStringLiteral("r"), QStringLiteral("ro"), QStringLiteral("late 24"), QStringLiteral("qj"),
        QStringLiteral("zzzz")};
    int full = 0;
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("nl"), QStringLiteral("de")}) {
        for (const QString& term : terms) {
            const QStringList complete = described(fragrances.findFragrancesForSearchTerm(term, language));
            for (const int count : {1, 12}) {
                const QStringList first = described(fragrances.findFirstFragrancesForSearchTerm(term, language, count));
                const std::string label = (language + QLatin1Char(' ') + term).toStdString() + " " + std::to_string(count);
                EXPECT_EQ(first, complete.mid(0, first.size())) << label;
                // The random rows come first in every order, and so always within the rows looked at.
                qsizetype leading = 0;
                while (leading < complete.size() && leading < count && !complete[leading].contains(QStringLiteral("ÿ")))
                    ++leading;
                EXPECT_GE(first.size(), leading) << label;
                EXPECT_LE(first.size(), count) << label;
                full += first.size() == qMin(qsizetype(count), complete.size()) ? 1 : 0;
            }
        }
        EXPECT_EQ(fragrances.findFirstFragrancesForSearchTerm(QStringLiteral("late"), language, 12).size(), 12);
        EXPECT_EQ(fragrances.findFirstFragrancesForSearchTerm(QStringLiteral("late 24"), language, 12).size(), 12);
        EXPECT_TRUE(fragrances.findFirstFragrancesForSearchTerm(QStringLiteral("qj"), language, 12).isEmpty());
        EXPECT_EQ(fragrances.findFragrancesForSearchTerm(QStringLiteral("qj"), language).size(), 100);
    }
    EXPECT_GT(full, 400); // nearly every case finds its whole first screenful
}

TEST(SearchIndexMatch, LiteralRunsOfThreeCharactersBecomeTrigrams)
{
    struct Case { const char* pattern; const char* column; std::optional<QString> match; };
    const std::vector<Case> cases = {
        {"%RO%", nullptr, std::nullopt},
        {"%R_SE%", nullptr, std::nullopt},
        {"%ROSE%", nullptr, QStringLiteral("\"ROS\" AND \"OSE\"")},
        {"%AB%CDE_F%", nullptr, QStringLiteral("\"CDE\"")},
        {"%A\"B%", "name", QStringLiteral("{name} : (\"A\"\"B\")")},
        {"%ÉTÉ%", nullptr, QStringLiteral("\"ÉTÉ\"")},
        {"%AAAA%", nullptr, QStringLiteral("\"AAA\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchIndex::matchExpression(QString::fromUtf8(c.pattern), c.column), c.match) << c.pattern;
}

} // namespace
