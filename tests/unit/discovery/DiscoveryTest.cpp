/*
 * Checks suggestion lookups, style lookups and free-form explore queries against one small SQL
 * catalogue that is loaded again before each test. Suggestions pass from catalogue rows through
 * the removal of duplicates and a choice by gender, and can end as named fragrances. The rows are
 * stored out of line order and contain repeats, so the expected lists show which order was used
 * and which duplicate won. Two tests swap the catalogue while a manager is in use, and the last
 * compares the database file byte for byte after queries that try to write.
 */
#include "discovery/ExploreManager.h"
#include "discovery/RecommendationManager.h"
#include "discovery/StyleManager.h"

#include "platform/foundation/SystemLog.h"

#include "../data/CatalogueFixture.h"

#include <QFile>

#include <random>

using namespace olvy;
using test::namesOf;

namespace {

// Several rows exist for one case each: fragrance 2 is suggested twice for parent 1, suggestion 99
// has no fragrance row, fragrance 4 is not stocked, and only fragrance 6 has a French name. Moving
// or renumbering rows changes the expected lists in several tests.
const QString kCatalogue = QStringLiteral(R"(
insert into fragrance (id, name, gender_id, stocked, fr_name) values
  (1, 'Parent', 1, 1, null), (2, 'Bravo', 1, 1, null), (3, 'alpha', 2, 1, null), (4, 'Charlie', 1, 0, null),
  (5, 'Shared', 3, 1, null), (6, 'Zulu', 2, 1, 'Zoulou');
-- parent, suggestion, family, note, sub-note, line, priority, gender
insert into recommendation values
  (1, 6, 0, 0, 0, 2, 1, 2), (1, 2, 7, 8, 9, 1, 2, 1), (1, 3, 0, 0, 0, 1, 1, 2), (1, 2, 0, 0, 0, 0, 5, 2),
  (1, 4, 0, 0, 0, 3, 1, 1), (1, 99, 0, 0, 0, 4, 1, 2), (5, 2, 0, 0, 0, 1, 1, 1), (5, 3, 0, 0, 0, 2, 1, 2);
insert into family_recommendation values (1, 1, 3, 2), (1, 1, 4, 1);
insert into sub_family_recommendation values (1, 1, 3, 30, 1);
insert into style values (1, 'Delicious', 'Délicieux', null), (6, 'Romantic', 'Romantique', 'Romantisch'), (9, 'Other', null, null);
insert into style_recommendation values (1, 2, 1, 1), (1, 3, 6, 1), (1, 3, 1, 2);
)");

// Each test gets a new fixture, so its RecommendationManager starts without prepared statements;
// the exact counts checked below depend on that.
class DiscoveryTest : public test::CatalogueTest {
public:
    void SetUp() override { useCatalogue(kCatalogue); }
    static Fragrance fragrance(qint64 id, qint64 gender)
    {
        Fragrance f;
        f.fragranceId = id;
        f.genderId = gender;
        return f;
    }
    // Keeps order and repeats, so a comparison fails on a duplicate that slipped through as well
    // as on a wrong order.
    static QList<qint64> suggested(const QList<Recommendation>& recommendations)
    {
        QList<qint64> ids;
        for (const Recommendation& r : recommendations)
            ids.append(r.recommendationFragranceId);
        return ids;
    }
    // Constructed before SetUp loads the catalogue, so its lookups must reach rows that were not
    // there when it was built.
    RecommendationManager recommendations;
};

TEST_F(DiscoveryTest, DuplicateSuggestionsKeepTheFirstInTheLookupsOrder)
{
    const auto all = recommendations.findRecommendationsforFragrance(fragrance(1, 1));
    // By line and priority, fragrance 2 first comes at line 0 (gender 2); its line-1 row is dropped.
    EXPECT_EQ(suggested(all), (QList<qint64>{2, 3, 6, 4, 99}));
    // Tells the two rows of fragrance 2 apart: the line-0 row has priority 5, the dropped one
    // priority 2.
    EXPECT_EQ(all[0].priority, 5);
    // In stored order the line-1 row of fragrance 2 comes first and wins.
    const auto female = recommendations.findRecommendationsforFragrance(fragrance(1, 1), 1);
    EXPECT_EQ(suggested(female), (QList<qint64>{2, 4}));
    // The values follow the stored row, except the 0 in fourth place, for which the recommendation
    // table has no column.
    EXPECT_EQ(female[0], (Recommendation{1, 2, 7, 0, 8, 9, 1, 2, 1}));
    EXPECT_EQ(suggested(recommendations.findRecommendationsforFragrance(fragrance(1, 1), 2)), (QList<qint64>{6, 3, 2, 99}));
    EXPECT_TRUE(recommendations.findRecommendationsforFragrance(fragrance(42, 1)).isEmpty());
    EXPECT_TRUE(recommendations.findRecommendationsforFragrance(fragrance(42, 1), 1).isEmpty());

    // The family tables carry no suggested fragrance: only their first row by priority survives.
    const auto family = recommendations.findFamilyRecommendationsforFragrance(fragrance(1, 1));
    ASSERT_EQ(family.size(), 1);
    EXPECT_EQ(family[0].familyId, 4);
    EXPECT_EQ(recommendations.findSubFamilyRecommendationsforFragrance(fragrance(1, 1))[0].subFamilyId, 30);
    // Fragrance 3 has style 6 at priority 1 and style 1 at priority 2. The lower priority number
    // is kept, and the style id arrives in familyId.
    EXPECT_EQ(recommendations.findStyleRecommendationsforFragrance(fragrance(3, 2))[0].familyId, 6);
}

TEST_F(DiscoveryTest, GenderChoiceForSimilarAndOppositeSuggestions)
{
    // A fragrance of gender 1 gets the gender-1 rows alone. Genders 3 and 0 filter nothing, so
    // parent 5 yields both its gender-1 and its gender-2 row.
    EXPECT_EQ(suggested(recommendations.findSimilarRecommendations(fragrance(1, 1))), (QList<qint64>{2, 4}));
    EXPECT_EQ(suggested(recommendations.findSimilarRecommendations(fragrance(5, 3))), (QList<qint64>{2, 3}));
    EXPECT_EQ(suggested(recommendations.findSimilarRecommendations(fragrance(5, 0))), (QList<qint64>{2, 3}));
    // The missing fragrance 99 is left out; the others keep their order.
    EXPECT_EQ(namesOf(recommendations.findOppositeGenderFragrances(fragrance(1, 1), QStringLiteral("fr")), &Fragrance::name),
              (QStringList{"Zoulou", "alpha", "Bravo"}));
    // Gender 3 has no opposite, so both rows are used. In the list above, the gender on the
    // suggestion row decides: Bravo is itself of gender 1 but appears through its gender-2 row.
    EXPECT_EQ(namesOf(recommendations.findOppositeGenderFragrances(fragrance(5, 3), QStringLiteral("en")), &Fragrance::name),
              (QStringList{"Bravo", "alpha"}));

    std::mt19937 generator(7);
    const auto list = recommendations.findRecommendationsforFragrance(fragrance(1, 1));
    auto shuffled = RecommendationManager::shuffled(list, generator);
    EXPECT_EQ(shuffled.size(), list.size());
    // Sorting removes the order, so this checks that shuffling neither loses nor repeats a
    // suggestion, whatever sequence the seed gives.
    auto sortedIds = suggested(shuffled);
    std::sort(sortedIds.begin(), sortedIds.end());
    EXPECT_EQ(sortedIds, (QList<qint64>{2, 3, 4, 6, 99}));
}

TEST_F(DiscoveryTest, RecommendationsReadTheReplacedCatalogueAfterTheShutdownNotice)
{
    recommendations.findRecommendationsforFragrance(fragrance(1, 1));
    EXPECT_EQ(recommendations.preparedStatementCount(), 1);
    replaceCatalogue(QStringLiteral("insert into recommendation values (1, 5, 0, 0, 0, 1, 1, 1);"));
    // The old statements must be gone before the next lookup, which has to prepare its own against
    // the new catalogue.
    EXPECT_EQ(recommendations.preparedStatementCount(), 0);
    EXPECT_EQ(suggested(recommendations.findRecommendationsforFragrance(fragrance(1, 1))), QList<qint64>{5});
}

TEST_F(DiscoveryTest, StylesAreNamedInTheUserLanguageAndHaveTheirPictures)
{
    StyleManager styles;
    setUserLanguage(QStringLiteral("de"));
    // German has no column of its own and gets the base name. Dutch, below, reads its own column
    // and does not fall back when that is null.
    EXPECT_EQ(namesOf(styles.findAllStyles(), &FragranceStyle::name), (QStringList{"Delicious", "Romantic", "Other"}));
    setUserLanguage(QStringLiteral("nl"));
    EXPECT_EQ(namesOf(styles.findAllStyles(), &FragranceStyle::name), (QStringList{"(none)", "Romantisch", "(none)"}));
    setUserLanguage(QStringLiteral("fr"));
    EXPECT_EQ(styles.styleForFragrance(fragrance(2, 1))->name, QStringLiteral("Délicieux"));
    // Each call binds its own fragrance; with two rows the last one wins.
    EXPECT_EQ(styles.styleForFragrance(fragrance(3, 2))->styleId, 1);
    EXPECT_FALSE(styles.styleForFragrance(fragrance(5, 3)));
    // The user language is still French here, yet findStyle returns the base name, unlike
    // styleForFragrance above.
    EXPECT_EQ(styles.findStyle(6)->name, QStringLiteral("Romantic"));
    EXPECT_EQ(styles.findStyle(6)->description(), QStringLiteral("\n\nClass name: FragranceStyle\nstyleId: 6\nname: Romantic\n"));

    // Pictures depend on the id alone, as the styles built here have no name. Style 9 is in the
    // catalogue but has no picture, so both results are empty.
    struct Case { qint64 id; std::optional<QString> tile, banner; };
    for (const Case& c : std::vector<Case>{{1, "button_delicious", "header_delicious"}, {5, "button_funfruity", "header_funfruity"},
                                           {8, "button_sauve", "header_sauve"}, {0, std::nullopt, std::nullopt},
                                           {9, std::nullopt, std::nullopt}}) {
        FragranceStyle style;
        style.styleId = c.id;
        EXPECT_EQ(StyleManager::imageForStyle(style), c.tile) << c.id;
        EXPECT_EQ(StyleManager::headerImageForStyle(style), c.banner) << c.id;
    }
    useCatalogue(QString());
    EXPECT_TRUE(styles.findAllStyles().isEmpty());
}

TEST_F(DiscoveryTest, ExploreKeepsStockedFragrancesSortedByNameIgnoringCase)
{
    ExploreManager explore;
    setUserLanguage(QStringLiteral("fr"));
    // Charlie is dropped as not stocked. A case-sensitive sort would put Bravo before alpha, and
    // Zoulou shows that names follow the user language, not the "en" argument.
    EXPECT_EQ(namesOf(explore.findFragrancesUsingQuery(QStringLiteral("select * from fragrance where id > 1"), QStringLiteral("en")),
                      &Fragrance::name),
              (QStringList{"alpha", "Bravo", "Shared", "Zoulou"}));
    EXPECT_TRUE(explore.findFragrancesUsingQuery(QStringLiteral("select * from nowhere"), QStringLiteral("en")).isEmpty());
    // Neither the good query nor the failed one stays behind as a prepared statement.
    EXPECT_EQ(explore.preparedStatementCount(), 0);
}

TEST_F(DiscoveryTest, AnExploreQueryThatWritesChangesNothingAndIsReported)
{
    QFile file(DatabaseHelper::databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Taken before any query runs, as the reference for the comparison at the end.
    const QByteArray before = file.readAll();
    file.close();
    ExploreManager explore;
    for (const char* query : {"delete from fragrance", "update fragrance set stocked = 0", "drop table fragrance"}) {
        SCOPED_TRACE(query);
        // A new capture for each query, so the single expected line belongs to that query.
        SystemLog::Capture log;
        EXPECT_TRUE(explore.findFragrancesUsingQuery(QString::fromLatin1(query), QStringLiteral("en")).isEmpty());
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("catalogue: attempt to write a readonly database: step (%1)").arg(QLatin1String(query))});
    }
    // Five of the six fragrances are stocked, so the rows survived and the connection still reads
    // after the refused writes.
    EXPECT_EQ(namesOf(explore.findFragrancesUsingQuery(QStringLiteral("select * from fragrance"), QStringLiteral("en")), &Fragrance::name).size(), 5);
    // Closed before the second read, so that the comparison covers the file as the connection
    // leaves it.
    DatabaseHelper::sharedInstance().closeDatabase();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
