/*
 * Checks which suggestions a fragrance shows when stored computed rows fill the places its
 * editorial ones leave. The catalogue tests build a database from SQL text, write the computed
 * rows through a separate SQLite connection, and then ask RecommendationManager with a fragrance
 * and, for the filled list, a number of places. Order matters as much as membership in the
 * expected lists. The last test needs no catalogue and hands made-up lists to the merge itself.
 */
#include "data/ComputedRecommendationTable.h"
#include "discovery/RecommendationManager.h"

#include "../data/CatalogueFixture.h"

#include <QFile>

#include <sqlite3.h>

using namespace olvy;

namespace {

// Fragrance 1 (feminine) has up to eight editorial suggestions, 11 to 18, all feminine; its
// computed ones name itself, an editorial one (12), a masculine one (30) and 21 to 28.
// Fragrance 5 (shared) has computed suggestions of every gender and no editorial row.
const char* const kFragrances = "insert into fragrance (id, name, gender_id) values (1, 'Parent', 1), (5, 'Shared', 3);";
// Pairs of suggestion and gender in rank order: the position becomes the stored rank, so 21 gets
// rank 3.
constexpr qint64 kComputedOfParent[][2] = {{1, 1}, {12, 1}, {21, 1}, {30, 2}, {22, 1}, {23, 1},
    {24, 1}, {25, 1}, {26, 1}, {27, 1}, {28, 1}};
constexpr qint64 kComputedOfShared[][2] = {{30, 2}, {21, 1}, {40, 3}};

// A count of 3 inserts suggestions 11, 12 and 13 for fragrance 1, numbered 1 to 3; a count of 0
// inserts none.
QString editorialRows(int count)
{
    QString rows;
    for (int i = 0; i < count; ++i)
        rows += QStringLiteral("insert into recommendation values (1, %1, 0, 0, 0, 1, %2, 1);").arg(11 + i).arg(i + 1);
    return rows;
}

// The computed table as the tools leave it, with these rows.
void addComputedRows(const QString& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QString error;
    const std::optional<qint64> fingerprint = ComputedRecommendationTable::fingerprint(db);
    ASSERT_TRUE(fingerprint);
    ASSERT_TRUE(ComputedRecommendationTable::recreate(db, *fingerprint, &error)) << error.toStdString();
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ComputedRecommendationTable::kInsertSql, -1, &insert, nullptr), SQLITE_OK);
    // Ranks start again at 1 for each parent, and the fourth value falls with them: 1, 0.5, 0.33
    // and so on.
    const auto add = [&](qint64 parent, const auto& rows) {
        qint64 rank = 0;
        for (const auto& [suggestion, gender] : rows) {
            sqlite3_bind_int64(insert, 1, parent);
            sqlite3_bind_int64(insert, 2, suggestion);
            sqlite3_bind_int64(insert, 3, ++rank);
            sqlite3_bind_double(insert, 4, 1.0 / double(rank));
            sqlite3_bind_int64(insert, 5, gender);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the next row depends on this.
            sqlite3_reset(insert);
        }
    };
    add(1, kComputedOfParent);
    add(5, kComputedOfShared);
    // Finalized before closing, since sqlite3_close returns SQLITE_BUSY and keeps the connection
    // open while a statement is left.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

class ComputedFillingTest : public test::CatalogueTest {
public:
    void use(int editorial, bool computed = true)
    {
        useCatalogue(QString::fromLatin1(kFragrances) + editorialRows(editorial));
        if (computed)
            addComputedRows(DatabaseHelper::databasePath());
    }
    // Sets identifier and gender alone, so a test can ask with another gender than the catalogue
    // stores for that fragrance.
    static Fragrance fragrance(qint64 id, qint64 gender)
    {
        Fragrance f;
        f.fragranceId = id;
        f.genderId = gender;
        return f;
    }
    QList<qint64> similar(qint64 id, qint64 gender, qsizetype places)
    {
        QList<qint64> ids;
        for (const Recommendation& r : RecommendationManager().findSimilarRecommendations(fragrance(id, gender), places))
            ids.append(r.recommendationFragranceId);
        return ids;
    }
};

TEST_F(ComputedFillingTest, ComputedSuggestionsFillOnlyThePlacesTheEditorialRowsLeaveEmpty)
{
    // With 3 editorial rows and 4 places one place is free: computed 1 is the fragrance itself and
    // 12 is already listed, so 21 takes it. With 7 rows and 4 places nothing is free, and nothing
    // is cut either.
    const struct {
        int editorial;
        qsizetype places;
        QList<qint64> expected;
    } cases[] = {
        // Never itself (1), never the masculine 30, never twice (12 once it is editorial).
        {0, 4, {12, 21, 22, 23}},
        {1, 4, {11, 12, 21, 22}},
        {3, 4, {11, 12, 13, 21}},
        {7, 4, {11, 12, 13, 14, 15, 16, 17}}, // all the editorial ones, as before
        {8, 4, {11, 12, 13, 14, 15, 16, 17, 18}},
        {0, 8, {12, 21, 22, 23, 24, 25, 26, 27}},
        {1, 8, {11, 12, 21, 22, 23, 24, 25, 26}},
        {3, 8, {11, 12, 13, 21, 22, 23, 24, 25}},
        {7, 8, {11, 12, 13, 14, 15, 16, 17, 21}},
        {8, 8, {11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.editorial << " editorial rows, " << c.places << " places");
        use(c.editorial);
        EXPECT_EQ(similar(1, 1, c.places), c.expected);
        // The editorial rows alone are as they always were.
        EXPECT_EQ(similar(1, 1, 0), c.expected.mid(0, c.editorial));
    }
}

TEST_F(ComputedFillingTest, ComputedSuggestionsKeepTheGenderRuleOfTheEditorialRows)
{
    use(0);
    const auto genders = [](const QList<Recommendation>& rows) {
        QList<qint64> list;
        for (const Recommendation& r : rows)
            list.append(r.genderId);
        return list;
    };
    RecommendationManager manager;
    // A shared fragrance takes every gender, a gendered one its own only.
    EXPECT_EQ(genders(manager.findComputedRecommendationsforFragrance(fragrance(5, 3))), (QList<qint64>{2, 1, 3}));
    // Gender 0 restricts nothing here: the three rows come back in rank order.
    EXPECT_EQ(similar(5, 0, 4), (QList<qint64>{30, 21, 40}));
    // Asked as masculine, fragrance 1 keeps just 30: the gender comes from the object passed in,
    // not from its catalogue row.
    EXPECT_EQ(similar(1, 2, 8), QList<qint64>{30});
    const QList<Recommendation> feminine = manager.findComputedRecommendationsforFragrance(fragrance(1, 1));
    // Eleven stored rows less the masculine 30. The fragrance itself is still among them, as the
    // next line shows; it is dropped when the places are filled.
    EXPECT_EQ(feminine.size(), 10);
    EXPECT_EQ(feminine[0], (Recommendation{1, 1, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(feminine[2].priority, 3); // the rank, as stored
}

TEST_F(ComputedFillingTest, ACatalogueWithoutTheTableShowsItsEditorialRowsOnly)
{
    use(3, false);
    EXPECT_EQ(similar(1, 1, 8), (QList<qint64>{11, 12, 13}));
    EXPECT_TRUE(RecommendationManager().findComputedRecommendationsforFragrance(fragrance(5, 3)).isEmpty());
    // A replacement that brings the table brings its suggestions.
    const QString path = home.filePath(QStringLiteral("replacement.sqlite"));
    test::createCatalogue(path, QString::fromLatin1(kFragrances) + editorialRows(3) + QStringLiteral("insert into data_update values (%1);").arg(test::kUpdateTime + 1));
    addComputedRows(path);
    ASSERT_TRUE(DatabaseHelper::sharedInstance().replaceDatabase(path));
    EXPECT_EQ(similar(1, 1, 4), (QList<qint64>{11, 12, 13, 21}));
}

TEST(RecommendationFilling, KeepsTheEditorialListWhole)
{
    const auto row = [](qint64 suggestion) { return Recommendation{7, suggestion, 0, 0, 0, 0, 0, 0, 1}; };
    const QList<Recommendation> editorial{row(3), row(3), row(7)}; // as stored, repeats and itself included
    // Editorial 3, 3 and 7 take three of the five places; computed 7 is the fragrance itself and 3
    // is listed already, so 9 and 4 follow.
    EXPECT_EQ(RecommendationManager::filled(editorial, {row(7), row(3), row(9), row(4)}, 7, 5),
        (QList<Recommendation>{row(3), row(3), row(7), row(9), row(4)}));
    EXPECT_EQ(RecommendationManager::filled(editorial, {row(9)}, 7, 2), editorial);
    EXPECT_EQ(RecommendationManager::filled({}, {}, 7, 4), QList<Recommendation>());
}

} // namespace
