#include "../ui/FinderAutomation.h"

namespace olvy {
namespace {

TEST_F(FinderAutomationTest, FrenchCustomerSearchesByScentAndSeesTheFragrances)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_FALSE(nodes(has("text", QStringLiteral("Welcome to MAISON VERBENA"))).isEmpty());

    ASSERT_TRUE(tap(has("tag", QStringLiteral("102"))));
    ASSERT_FALSE(nodes(has("text", QStringLiteral("Bienvenue chez MAISON VERBENA"))).isEmpty());
    screenshot(QStringLiteral("1-intro-fr"));

    ASSERT_TRUE(tap(has("text", QStringLiteral("COMMENCER"))));
    ASSERT_FALSE(nodes(has("text", QStringLiteral("PAR NOTE"))).isEmpty());
    screenshot(QStringLiteral("2-home-fr"));

    ASSERT_TRUE(tap(has("image", QStringLiteral("home_scent"))));
    ASSERT_FALSE(nodes(has("text", QStringLiteral("Saisissez une note, par exemple rose ou vanille"))).isEmpty());
    ASSERT_TRUE(ok(QStringLiteral("type rose")));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    screenshot(QStringLiteral("3-search-fr"));
    const QList<QJsonObject> rows = nodes(has("class", QStringLiteral("OlvySearchResultTableViewCell")));
    ASSERT_FALSE(rows.isEmpty());

    ASSERT_TRUE(tap(has("text", QStringLiteral("Rose"))));
    const QList<QJsonObject> cards = nodes(has("class", QStringLiteral("OlvyNewFragranceCollectionViewCell")));
    ASSERT_FALSE(cards.isEmpty());
    EXPECT_LE(cards.size(), 12) << "only the cards on screen are built";
    EXPECT_EQ(cards.first().value(QStringLiteral("frame")).toArray(), (QJsonArray{0, 64, 256, 350}));
    screenshot(QStringLiteral("4-results-fr"));
    EXPECT_TRUE(ok(QStringLiteral("quit")));
}

} // namespace
} // namespace olvy
