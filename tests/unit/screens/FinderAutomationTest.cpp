/*
 * Drives the running program through two shopper journeys and checks what each screen shows.
 * Commands go out as text through ok() and send(), and the checks look up JSON nodes by text,
 * name, image or class. The steps build on one another: a failed ASSERT ends the test, since the
 * next tap would land on the wrong screen, while a failed EXPECT lets it carry on. The second
 * journey also keeps what it saw on the way in, to compare it on the way back.
 */
#include "../ui/FinderAutomation.h"

namespace olvy {
namespace {

TEST_F(FinderAutomationTest, FrenchCustomerSearchesByScentAndSeesTheFragrances)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_FALSE(nodes(has("text", QStringLiteral("Welcome to MAISON VERBENA"))).isEmpty());

    // Tag 102 is the French choice. The labels tapped from here on are the French ones, so the
    // switch has to show before the test goes on.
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
    // The first card starts at y 152 and is 350 high, so a second row starts at 502 or lower and a
    // third at 852 or lower, below the 768 canvas. Two rows of four 256-wide cards are eight; 12
    // leaves room for one row more.
    EXPECT_LE(cards.size(), 12) << "only the cards on screen are built";
    // Under the list's heading, which says what it shows.
    EXPECT_FALSE(nodes(has("text", QStringLiteral("PARFUMS : ROSE"))).isEmpty());
    EXPECT_EQ(cards.first().value(QStringLiteral("frame")).toArray(), (QJsonArray{0, 64 + 88, 256, 350}));
    screenshot(QStringLiteral("4-results-fr"));
    quit();
}

// The texts shown inside `nodes`, depth first.
QStringList textsIn(const QList<QJsonObject>& nodes)
{
    QStringList texts;
    for (const QJsonObject& node : nodes) {
        // A node without a text gives an empty string here and adds nothing.
        if (const QString text = node.value(QStringLiteral("text")).toString(); !text.isEmpty())
            texts.append(text);
        QList<QJsonObject> children;
        // A node without children gives an empty array, so the recursion ends there.
        for (const QJsonValue child : node.value(QStringLiteral("children")).toArray())
            children.append(child.toObject());
        texts += textsIn(children);
    }
    return texts;
}

TEST_F(FinderAutomationTest, CustomerWalksFromADetailsScreenThroughItsPyramidAndBack)
{
    // Asks for the tree anew at each call, so the answer is the screen after the latest tap.
    const auto scene = [this] { return send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(); };
    const auto shownImage = [this](const char* name) { return !nodes(has("image", QString::fromLatin1(name))).isEmpty(); };
    const auto rows = [this] { return textsIn(nodes(has("class", QStringLiteral("TableViewCell")))); };
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("tag", QStringLiteral("101"))));
    ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_match"))));
    ASSERT_TRUE(ok(QStringLiteral("type Blue Hour")) && ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("text", QStringLiteral("Blue Hour Regatta"))));
    ASSERT_EQ(scene(), QStringLiteral("fragrance_detail_view"));
    EXPECT_FALSE(nodes(has("text", QStringLiteral("Aubrelle Sport • 2016 • Water • Aquatic"))).isEmpty());
    EXPECT_TRUE(shownImage("male"));
    screenshot(QStringLiteral("5-details-en"));

    // The pyramid, then each band by a tap in its third of the picture.
    ASSERT_TRUE(tap(has("name", QStringLiteral("pyramidHolderView"))));
    EXPECT_TRUE(shownImage("pyramid_top"));
    // The two holder views stand in for each other: while the pyramid is open, only the bottle's
    // holder is in the tree.
    EXPECT_TRUE(nodes(has("name", QStringLiteral("pyramidHolderView"))).isEmpty());
    EXPECT_EQ(nodes(has("name", QStringLiteral("bottleHolderView"))).size(), 1);
    const QList<QJsonObject> pictures = nodes(has("name", QStringLiteral("fragranceImageView")));
    ASSERT_EQ(pictures.size(), 1);
    // Measured once, before the loop; all three taps rely on the picture keeping this frame while
    // the bands change.
    const QRectF picture = frameOf(pictures.first());
    QList<QStringList> bands;
    // The fractions fall well inside each third: a picture with its top at 100 and a height of 600
    // is tapped at y 160, 400 and 640. The top band is already open, so the first round checks
    // that a tap leaves it open. Only the first pair names its type, which the other two then
    // take.
    for (const auto& [fraction, image] : {std::pair{0.1, "pyramid_top"}, {0.5, "pyramid_middle"}, {0.9, "pyramid_bottom"}}) {
        ASSERT_TRUE(ok(QStringLiteral("tap %1 %2").arg(picture.center().x()).arg(picture.top() + fraction * picture.height())));
        ASSERT_TRUE(ok(QStringLiteral("idle")));
        EXPECT_TRUE(shownImage(image)) << image;
        // Kept for later: the lists must differ from band to band, the last one supplies the note
        // to tap, and it must be back after the return.
        bands.append(rows());
        EXPECT_FALSE(bands.last().isEmpty()) << image;
    }
    EXPECT_NE(bands[0], bands[1]);
    EXPECT_NE(bands[1], bands[2]);
    screenshot(QStringLiteral("6-details-pyramid-en"));

    // A note's list holds the fragrance; one of its other cards opens a second details screen.
    ASSERT_TRUE(tap(has("text", bands[2].first())));
    ASSERT_EQ(scene(), QStringLiteral("fragrance_results"));
    const QList<QJsonObject> cards = nodes(has("class", QStringLiteral("OlvyNewFragranceCollectionViewCell")));
    EXPECT_FALSE(nodes(has("text", QStringLiteral("Blue Hour Regatta"))).isEmpty());
    QString other;
    // Takes the first text that is not the starting fragrance, from a card that ends on the
    // canvas. A card from 152 to 502 qualifies, one from 502 to 852 is cut off and does not. Once
    // found, the choice stays. It counts on a card's first text being the fragrance's name, which
    // the details screen is then checked against.
    for (const QJsonObject& card : cards) {
        for (const QString& text : textsIn({card}))
            other = other.isEmpty() && text != QStringLiteral("Blue Hour Regatta") && frameOf(card).bottom() <= 768 ? text : other;
    }
    ASSERT_FALSE(other.isEmpty()) << "a second fragrance shares the note";
    ASSERT_TRUE(tap(has("text", other)));
    ASSERT_EQ(scene(), QStringLiteral("fragrance_detail_view"));
    // Comparing whole lists also proves that there is just one name label, so the first details
    // screen is not in the tree as well.
    EXPECT_EQ(textsIn(nodes(has("name", QStringLiteral("fragranceNameLabel")))), QStringList{other});

    // Back twice: the first details screen as it was left, on the base band.
    ASSERT_TRUE(tap(has("text", QStringLiteral("Back"))));
    // The first Back leaves the second details screen for the note's list, this one leaves the
    // list.
    ASSERT_TRUE(tap(has("text", QStringLiteral("Back"))));
    ASSERT_EQ(scene(), QStringLiteral("fragrance_detail_view"));
    EXPECT_EQ(textsIn(nodes(has("name", QStringLiteral("fragranceNameLabel")))), QStringList{"Blue Hour Regatta"});
    EXPECT_TRUE(shownImage("pyramid_bottom"));
    // Same notes in the same order: the screen did not fall back to the top band, which is where a
    // newly opened pyramid starts.
    EXPECT_EQ(rows(), bands[2]);
    EXPECT_EQ(nodes(has("name", QStringLiteral("bottleHolderView"))).size(), 1);

    ASSERT_TRUE(tap(has("image", QStringLiteral("button_home"))));
    EXPECT_EQ(scene(), QStringLiteral("home"));
    quit();
}

} // namespace
} // namespace olvy
