#include "../ui/FinderAutomation.h"

namespace olvy {
namespace {

// The real program, tapped as a hurried shopper taps: twice on a tile, or back and home while
// the next screen is still sliding in.
class TapsDuringSlidesTest : public FinderAutomationTest {
protected:
    std::string scene() { return send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString().toStdString(); }
    QPointF middleOf(const std::function<bool(const QJsonObject&)>& match)
    {
        const QList<QJsonObject> found = nodes(match);
        return found.isEmpty() ? QPointF(-1, -1) : frameOf(found.first()).center();
    }
    // A tap at `point` without waiting for the screen to settle; whether a screen slid as it landed.
    bool tapAt(QPointF point)
    {
        const QJsonObject answer = send(QStringLiteral("tap %1 %2").arg(point.x()).arg(point.y()));
        EXPECT_TRUE(answer.value(QStringLiteral("ok")).toBool());
        return answer.value(QStringLiteral("moving")).toBool();
    }
    void goHome()
    {
        ASSERT_TRUE(ok(QStringLiteral("idle")));
        if (scene() != "home") {
            ASSERT_TRUE(tap(has("name", QStringLiteral("homeButton"))));
        }
        ASSERT_EQ(scene(), "home");
    }
};

TEST_F(TapsDuringSlidesTest, ASecondTapOnAHomeTileNeverReachesTheScreenItOpens)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    // The brand tile lies over the brand list's rows: a tap that reached the list would open a brand.
    const QPointF tile = middleOf(has("name", QStringLiteral("home_brand")));
    ASSERT_GE(tile.x(), 0);
    int duringSlide = 0;
    for (const int gap : {0, 50, 100, 150, 200, 250}) {
        EXPECT_FALSE(tapAt(tile)) << gap;
        if (gap > 0)
            QTest::qWait(gap);
        const bool sliding = tapAt(tile);
        ASSERT_TRUE(ok(QStringLiteral("idle")));
        // On a loaded machine a late second tap may come after the slide, where it is a tap on the list.
        if (sliding) {
            ++duringSlide;
            EXPECT_EQ(scene(), "search") << "gap " << gap << " ms";
            EXPECT_FALSE(nodes(has("text", QStringLiteral("Type a brand name"))).isEmpty()) << gap;
        }
        goHome();
    }
    EXPECT_GE(duringSlide, 1) << "a second tap right after the first lands during the slide";
    quit();
}

TEST_F(TapsDuringSlidesTest, BackOrHomeDuringTheSlideIsAppliedWhenItEnds)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    ASSERT_TRUE(tap(has("name", QStringLiteral("home_brand"))));
    ASSERT_EQ(scene(), "search");
    const QPointF back = middleOf(has("class", QStringLiteral("BackButton")));
    const QPointF homeButton = middleOf(has("name", QStringLiteral("homeButton")));
    const QPointF brand = middleOf(has("text", QStringLiteral("Aria Vey")));
    ASSERT_GE(back.x(), 0);
    ASSERT_GE(homeButton.x(), 0);
    ASSERT_GE(brand.x(), 0);

    const struct {
        QPointF bar;
        const char* scene;
    } cases[] = {{back, "search"}, {homeButton, "home"}};
    for (const auto& c : cases) {
        // A loaded machine may deliver the second tap after the slide: then it is tried again.
        bool sliding = false;
        for (int attempt = 0; attempt < 3 && !sliding; ++attempt) {
            EXPECT_FALSE(tapAt(brand));
            sliding = tapAt(c.bar);
            ASSERT_TRUE(ok(QStringLiteral("idle")));
            EXPECT_EQ(scene(), c.scene) << "attempt " << attempt;
            if (scene() == "home") {
                ASSERT_TRUE(tap(has("name", QStringLiteral("home_brand"))));
            }
            ASSERT_EQ(scene(), "search");
        }
        EXPECT_TRUE(sliding) << c.scene;
    }
    quit();
}

} // namespace
} // namespace olvy
