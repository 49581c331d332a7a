#include "../ui/FinderAutomation.h"

#include "app/FamilyTable.h"

namespace olvy {
namespace {

// Where the screenshot shows the segment under the marker: just outside the hub, on the
// marker's line through the wheel's centre (the disc's centre lies off screen, at x = -40).
constexpr QPoint kUnderTheMarker(-40 + 99, 64 + 2 + 350);

QColor shownUnderTheMarker(const QString& screenshot)
{
    return QImage(screenshot).pixelColor(kUnderTheMarker);
}

class WheelAutomationTest : public FinderAutomationTest {
protected:
    QString shot(const QString& name)
    {
        screenshot(name);
        return QDir(QStringLiteral(OLVY_SCREENSHOT_DIR)).filePath(name + QStringLiteral(".png"));
    }
};

TEST_F(WheelAutomationTest, ACustomerTurnsTheWheelFromSoftOrientalToWater)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("text", QStringLiteral("English"))));
    ASSERT_TRUE(tap(has("text", QStringLiteral("GET STARTED"))));
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_explore"))));

    ASSERT_FALSE(nodes(has("text", QStringLiteral("SOFT ORIENTAL"))).isEmpty());
    const QStringList before = cardNames();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_LE(before.size(), 3);
    const QColor softOriental = shownUnderTheMarker(shot(QStringLiteral("wheel-1-soft-oriental")));
    EXPECT_NEAR(softOriental.hueF(), FamilyTable::entryForSegment(0).color().hueF(), 0.03);

    // A slow clockwise turn of 150 degrees: the finger straight down the visible rim.
    ASSERT_TRUE(ok(QStringLiteral("drag 25 175 25 657 1500")));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_FALSE(nodes(has("text", QStringLiteral("WATER"))).isEmpty());
    EXPECT_TRUE(nodes(has("text", QStringLiteral("SOFT ORIENTAL"))).isEmpty());
    const QStringList after = cardNames();
    ASSERT_FALSE(after.isEmpty());
    for (const QString& name : after)
        EXPECT_FALSE(before.contains(name)) << name.toStdString();
    const QColor water = shownUnderTheMarker(shot(QStringLiteral("wheel-2-water")));
    EXPECT_NEAR(water.hueF(), FamilyTable::entryForSegment(8).color().hueF(), 0.03);
    quit();
}

} // namespace
} // namespace olvy
