/*
 * Follows a shopper who picks a fragrance the shop does not carry, from the search to the screen
 * of alternatives and on to its three exits: a card's details, the family list and home. The walk
 * drives the running program and reads the cards back from its view tree. Card names are compared
 * as ordered lists, which is how a fresh shuffle is told apart from a screen that merely returned
 * unchanged.
 */
#include "../ui/FinderAutomation.h"

#include <QSet>

namespace olvy {
namespace {

TEST_F(FinderAutomationTest, AnUnstockedFragranceFromSearchOffersFourCardsAndDrawsAgain)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("tag", QStringLiteral("101"))));
    ASSERT_TRUE(tap(has("text", QStringLiteral("GET STARTED"))));
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_match"))));
    ASSERT_TRUE(ok(QStringLiteral("type grapefruit riv")));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    // The sample's Grapefruit Riviera is not stocked: choosing it leads to the alternatives.
    ASSERT_TRUE(tap(has("text", QStringLiteral("Grapefruit Riviera"))));
    ASSERT_FALSE(nodes(has("text", QStringLiteral("NOT AVAILABLE IN THIS STORE"))).isEmpty());
    ASSERT_FALSE(nodes(has("text", QStringLiteral("We don’t carry Grapefruit Riviera, but these four fragrances share its spirit."))).isEmpty());

    const auto shownCards = [this] { return nodes(has("class", QStringLiteral("OlvyNewFragranceCollectionViewCell"))); };
    QList<QJsonObject> cards = shownCards();
    ASSERT_EQ(cards.size(), 4);
    // The four cards fill the bottom edge of the 1024 by 768 canvas: x is 0, 256, 512 and 768, and
    // y is 768 - 350 = 418.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cards.at(i).value(QStringLiteral("frame")).toArray(), (QJsonArray{256 * i, 768 - 350, 256, 350})) << "card " << i + 1;
    // Putting the names in a set drops duplicates, so a size of four means that no fragrance is
    // offered twice.
    const QStringList first = cardNames();
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), 4) << qPrintable(first.join(u", "));
    screenshot(QStringLiteral("not-stocked-en"));

    // Each new match shows four cards again, in a fresh shuffle.
    QSet<QString> draws{first.join(u'|')};
    for (int draw = 0; draw < 8; ++draw) {
        ASSERT_TRUE(tap(has("text", QStringLiteral("NEW MATCH"))));
        cards = shownCards();
        ASSERT_EQ(cards.size(), 4) << "draw " << draw;
        draws.insert(cardNames().join(u'|'));
    }
    // A single repeat is legitimate in a shuffle, so only nine identical draws fail. Four cards
    // alone have 24 possible orders, which makes that very unlikely by chance.
    EXPECT_GT(draws.size(), 1) << "nine draws showed one order only";

    // A card opens that fragrance's details; coming back shows the same cards.
    const QStringList shown = cardNames();
    // The tap selects by class alone and is expected to hit the first card found, which is why the
    // details are checked against the first name.
    ASSERT_TRUE(tap(has("class", QStringLiteral("OlvyNewFragranceCollectionViewCell"))));
    EXPECT_EQ(send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(), QStringLiteral("fragrance_detail_view"));
    EXPECT_FALSE(nodes(has("text", shown.first())).isEmpty());
    ASSERT_TRUE(tap(has("text", QStringLiteral("Back"))));
    EXPECT_EQ(send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(), QStringLiteral("not_stocked"));
    EXPECT_EQ(cardNames(), shown);

    // The family button lists the family's fragrances under its banner.
    ASSERT_TRUE(tap(has("text", QStringLiteral("EXPLORE THE CITRUS FAMILY"))));
    EXPECT_FALSE(nodes(has("class", QStringLiteral("OlvyStyleTitleCollectionViewCell"))).isEmpty());
    EXPECT_FALSE(shownCards().isEmpty());
    ASSERT_TRUE(tap(has("image", QStringLiteral("button_home"))));
    EXPECT_FALSE(nodes(has("image", QStringLiteral("home_match"))).isEmpty());
    EXPECT_TRUE(ok(QStringLiteral("quit")));
}

} // namespace
} // namespace olvy
