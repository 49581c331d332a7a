/*
 * Drives the wheel manager directly with made-up touches and checks the angle it adds up, the
 * segment it derives, the ring of items it recycles and the reports it sends. The fixture builds a
 * wheel set up as on the screen, and a recording delegate keeps the reported numbers in order. The
 * touches carry their own timestamps, so a drag is slow or fast by its numbers and not by the
 * speed of the test, while coasting after a fast release runs on real timers and needs the event
 * loop. Angles are degrees, clockwise on screen from the right, and an anticlockwise drag raises
 * the total.
 */
#include "WheelTestSupport.h"
#include "UiTestSupport.h"

#include "wheel/WheelScrollView.h"

#include "platform/foundation/SystemLog.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Timer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace olvy;
using namespace olvy::test;

namespace {

// Radians in one degree: multiply by it to pass degrees to rotateWheelWithAngleDiff, divide by it
// to turn radians into degrees for drag.
constexpr float kDegree = float(M_PI / 180);

class WheelTest : public ::testing::Test {
protected:
    // The settings must be in place before loadView, which builds the disc and its items from
    // them. Running animations are then brought to their end, so a test reads final transforms
    // such as the 2.5 scale of the enlarged item.
    void SetUp() override
    {
        application();
        wheel = std::make_unique<WheelScrollViewManager>(QRectF(0, 0, 700, 700), &delegate);
        configureAsOnTheWheelScreen(*wheel);
        wheel->loadView();
        Animator::shared().finishAll();
    }

    WheelScrollView* disc() const { return wheel->wheelScrollView(); }
    // The ring changes the order of its items as it turns, so a view is found by its tag and not
    // by its position. The result is null when no item has the tag.
    ImageView* itemWithTag(int tag) const
    {
        for (ImageView* item : disc()->itemsImageViewArray()) {
            if (item->tag() == tag)
                return item;
        }
        return nullptr;
    }

    // A finger put down at `fromDegrees`, moved to each of `through` in turn and lifted `seconds`
    // after it came down, as the window delivers it (a moved touch no longer counts as a tap).
    void drag(double fromDegrees, std::initializer_list<double> through, double seconds, double radius = 250)
    {
        // The moves are spread evenly over the time: three stops in 0.05 seconds come about 0.017
        // seconds apart. The last move and the lift therefore share one place and one time. With
        // no stops at all, the finger is lifted where it came down.
        View* view = disc();
        double time = 1000;
        wheel->touchesBegan(touchAt(Touch::Phase::Began, pointAt(*wheel, fromDegrees, radius), time, view, 1));
        QPointF last = pointAt(*wheel, fromDegrees, radius);
        for (double degrees : through) {
            last = pointAt(*wheel, degrees, radius);
            time += seconds / double(through.size());
            wheel->touchesMoved(touchAt(Touch::Phase::Moved, last, time, view, 0));
        }
        wheel->touchesEnded(touchAt(Touch::Phase::Ended, last, 1000 + seconds, view, 0));
    }

    void tap(View* view)
    {
        // The middle is given in the view's own coordinates and converted to the window's. Half
        // the frame size serves for the enlarged item too, because its frame keeps the size 60 by
        // 40 whatever its transform.
        const QPointF at = view->convertPointToView(QPointF(view->frame().width() / 2, view->frame().height() / 2), nullptr);
        wheel->touchesBegan(touchAt(Touch::Phase::Began, at, 2000, view, 1));
        wheel->touchesEnded(touchAt(Touch::Phase::Ended, at, 2000.1, view, 1));
    }

    // Runs the main loop until the wheel reports or two seconds pass.
    void waitForReport()
    {
        QElapsedTimer clock;
        clock.start();
        // Returns quietly after two seconds, so the caller has to check that a report arrived.
        while (delegate.reports.isEmpty() && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Declared before the wheel, which holds a pointer to it: members are destroyed in reverse
    // order, so the delegate outlives the wheel.
    RecordingDelegate delegate;
    std::unique_ptr<WheelScrollViewManager> wheel;
};

TEST_F(WheelTest, BuiltAtSegmentZeroWithTheFourthItemEnlarged)
{
    EXPECT_EQ(wheel->segment(), 0);
    EXPECT_EQ(wheel->rotationTotal(), 12.86f);
    EXPECT_EQ(wheel->selectableIndex(), 3);
    EXPECT_TRUE(delegate.reports.isEmpty());

    const QList<ImageView*>& items = disc()->itemsImageViewArray();
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(disc()->frame(), QRectF(0, 0, 700, 700));
    // Half the frame's width less the radius offset: 350 - 35 = 315.
    EXPECT_EQ(disc()->radius(), 315);
    // Thirteen positions from -6 to 6, with position 0 at the right-hand edge.
    EXPECT_EQ(disc()->upperBoundIndex(), -6);
    EXPECT_EQ(disc()->lowerBoundIndex(), 6);
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->tag(), i);
        EXPECT_EQ(items[i]->frame().size(), QSizeF(60, 40));
        const qreal scale = items[i]->transform().m11();
        EXPECT_DOUBLE_EQ(scale, i == 3 ? 2.5 : 1.0) << i;
    }
    // The middle item sits at the right-hand edge, the first one near the top.
    EXPECT_EQ(items[6]->center(), QPointF(350 + 315, 350));
    EXPECT_LT(items[0]->center().y(), 50);
    // The wheel picture lies above the items and takes no touches.
    EXPECT_EQ(disc()->subviews().last(), wheel->wheelImageView());
    EXPECT_FALSE(wheel->wheelImageView()->isUserInteractionEnabled());
}

TEST_F(WheelTest, ThirteenDegreesEitherWayGiveTheNeighbouringSegments)
{
    struct Case {
        float degrees;
        float total;
        int segment;
    };
    // From the starting total of 12.86, a turn of -13 gives -0.14, which wraps to 359.86 in the
    // last segment. A turn of 347 reaches the same place from the other side, and -12 stops just
    // short of the wrap at 0.86.
    for (const Case& c : {Case{13, 25.86f, 1}, Case{-13, 359.86f, 13}, Case{347, 359.86f, 13}, Case{-12, 0.86f, 0}}) {
        SCOPED_TRACE(c.degrees);
        // Builds a new wheel for each case, so that every turn starts from 12.86 again.
        SetUp();
        wheel->rotateWheelWithAngleDiff(c.degrees * kDegree);
        EXPECT_NEAR(wheel->rotationTotal(), c.total, 1e-3);
        EXPECT_EQ(wheel->segment(), c.segment);
    }
}

TEST_F(WheelTest, TheDiscMovesWithTheFingerAndItemsStayUpright)
{
    // Anticlockwise on screen: the finger from 10 degrees below the right-hand side to 20 above.
    drag(10, {0.5, -10, -20}, 1.0);
    EXPECT_NEAR(wheel->rotationTotal(), 12.86f + 30, 1e-3);
    const QTransform discTransform = disc()->transform();
    // With y pointing down, m12 is the sine of a clockwise turn, so 30 degrees anticlockwise give
    // -0.5.
    EXPECT_NEAR(discTransform.m12(), -std::sin(30 * M_PI / 180), 1e-6);
    // Every item's own turn undoes the disc's, so each stays level on screen.
    for (ImageView* item : disc()->itemsImageViewArray()) {
        // Qt applies the left factor first: the item's own transform, then the disc's. An item is
        // level when both off-diagonal terms vanish, whatever its scale.
        const QTransform onScreen = item->transform() * discTransform;
        EXPECT_NEAR(onScreen.m12(), 0, 1e-6);
        EXPECT_NEAR(onScreen.m21(), 0, 1e-6);
    }
}

TEST_F(WheelTest, TheFirstTinyTurnRecyclesTheRingByOne)
{
    wheel->rotateWheelWithAngleDiff(0.001f);
    EXPECT_EQ(wheel->itemChangeIndex(), 1);
    EXPECT_EQ(wheel->itemIndexChangeDiff(), 1);
    EXPECT_EQ(disc()->upperBoundIndex(), -5);
    EXPECT_EQ(disc()->lowerBoundIndex(), 7);
    const QList<ImageView*>& items = disc()->itemsImageViewArray();
    // The item that led the ring moves to its end and takes position 7, while the other twelve
    // keep their places on the disc.
    EXPECT_EQ(items.first()->tag(), 1);
    EXPECT_EQ(items.last()->tag(), 0);
    const QPointF expected = disc()->centreOfPosition(7);
    EXPECT_NEAR(items.last()->center().x(), expected.x(), 1e-9);
    EXPECT_NEAR(items.last()->center().y(), expected.y(), 1e-9);
    EXPECT_EQ(wheel->initialTransformArray().size(), 13);

    // Back past the seam: the index jumps from 1 to 28 at once, and the ring moves by 27.
    wheel->rotateWheelWithAngleDiff(-13 * kDegree);
    EXPECT_EQ(wheel->itemChangeIndex(), 28);
    EXPECT_EQ(wheel->itemIndexChangeDiff(), 27);
    // The bound moves by the full jump: -5 + 27 = 22.
    EXPECT_EQ(disc()->upperBoundIndex(), 22);
}

TEST(WheelItemsTest, ItemsOfDifferentTransformsEachTurnFromTheirOwn)
{
    application();
    RecordingDelegate delegate;
    WheelScrollViewManager wheel(QRectF(0, 0, 700, 700), &delegate);
    configureAsOnTheWheelScreen(wheel);
    // Without the zoom the manager does not enlarge an item, so the scales set below stay as they
    // are.
    wheel.zoomEffect = false;
    wheel.loadView();
    // The scale follows from the tag, from 1.0 for tag 0 to 2.2 for tag 12, so an item can be
    // matched with its transform after the ring has been reordered.
    const auto scaleOf = [](const ImageView* item) { return 1 + item->tag() / 10.0; };
    const QList<ImageView*>& items = wheel.wheelScrollView()->itemsImageViewArray();
    for (ImageView* item : items)
        item->setTransform(QTransform::fromScale(scaleOf(item), scaleOf(item)));
    wheel.touchesBegan(touchAt(Touch::Phase::Began, pointAt(wheel, 0), 1000, wheel.wheelScrollView(), 1));

    // The first step crosses a ring position: the recorded transforms move with their views.
    for (const float x : {0.001f, 0.2f}) {
        wheel.rotateWheelWithAngleDiff(x);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const double scale = scaleOf(items[i]);
            // Each turn is measured from the recorded transform and not from the previous step:
            // after 0.001 and then 0.2 the item stands at 0.2 radians, not at 0.201.
            const QTransform expected = QTransform::fromScale(scale, scale).rotateRadians(double(x));
            const QTransform shown = items[i]->transform();
            EXPECT_NEAR(shown.m11(), expected.m11(), 1e-9) << "tag " << items[i]->tag() << " at " << x;
            EXPECT_NEAR(shown.m12(), expected.m12(), 1e-9) << "tag " << items[i]->tag() << " at " << x;
            EXPECT_EQ(wheel.initialTransformArray().at(i), QTransform::fromScale(scale, scale));
        }
    }
    EXPECT_EQ(items.first()->tag(), 2) << "each step moved the ring on by one position";
}

TEST_F(WheelTest, ASlowDragReportsOnceWithoutCoasting)
{
    // Thirty degrees in a whole second are too slow to coast. The total of 42.86 lies in segment
    // 1, which is reported at the lift.
    drag(-10, {-20, -30, -40}, 1.0);
    EXPECT_EQ(delegate.reports, QList<int>{1});
    EXPECT_FALSE(wheel->isInertialEffectOn());
    EXPECT_EQ(Timer::activeCount(), 0);
    EXPECT_NEAR(wheel->rotationTotal(), 12.86f + 30, 1e-3);
}

TEST_F(WheelTest, AFastReleaseCoastsAQuarterRadianOnThenReports)
{
    drag(-10, {-20, -30, -40}, 0.05);
    EXPECT_TRUE(wheel->isInertialEffectOn());
    // The lift itself reports nothing while the disc coasts; the single report comes when it
    // stops.
    EXPECT_TRUE(delegate.reports.isEmpty());
    waitForReport();
    ASSERT_EQ(delegate.reports.size(), 1);
    EXPECT_FALSE(wheel->isInertialEffectOn());
    EXPECT_EQ(Timer::activeCount(), 0);
    // 30 degrees by the finger and about 0.25 rad (14.3 degrees) of coasting: segment 1.
    EXPECT_NEAR(wheel->rotationTotal(), 12.86 + 30 + 14.3, 0.7);
    EXPECT_EQ(delegate.reports.first(), wheel->segment());
    // Fourteen segments share the circle, about 25.7 degrees each, so a total near 57.2 lies
    // between 51.4 and 77.1, which is segment 2.
    EXPECT_EQ(wheel->segment(), 2);
}

TEST_F(WheelTest, ATouchWhileCoastingStopsTheDiscAndReports)
{
    drag(-10, {-20, -30, -40}, 0.05);
    ASSERT_TRUE(wheel->isInertialEffectOn());
    const float total = wheel->rotationTotal();
    wheel->touchesBegan(touchAt(Touch::Phase::Began, pointAt(*wheel, 30), 3000, disc(), 1));
    EXPECT_EQ(delegate.reports, QList<int>{wheel->segment()});
    EXPECT_FALSE(wheel->isInertialEffectOn());
    EXPECT_EQ(Timer::activeCount(), 0);
    // Catching the disc must not turn it: the total stays where the coast had brought it.
    EXPECT_EQ(wheel->rotationTotal(), total);
}

TEST_F(WheelTest, ACoastThatCouldNeverReachItsTargetStopsAtOnce)
{
    // Turn to about 100 degrees first.
    drag(0.5, {-43.57, -87.14 + 0.5}, 1.0);
    // The first drag made a report of its own, which must not count towards the single one
    // expected below.
    delegate.reports.clear();
    ASSERT_NEAR(wheel->rotationTotal(), 100, 0.1);
    // Clockwise by 0.3 rad, then back by 0.03 rad across a ring position: the last ring change
    // runs against the drag, so the coast's target lies behind the angle.
    const double start = -10;
    // In degrees, the finger goes from -10 to about 7.2 and back to about 5.5.
    drag(start, {start + 0.3 / kDegree, start + 0.27 / kDegree}, 0.05);
    ASSERT_EQ(wheel->itemIndexChangeDiff(), 1);
    EXPECT_FALSE(wheel->isInertialEffectOn());
    EXPECT_EQ(delegate.reports.size(), 1);
    EXPECT_EQ(Timer::activeCount(), 0);
}

TEST_F(WheelTest, ATapOnTheEnlargedItemReportsItsTagThenTheSegment)
{
    SystemLog::Capture log;
    tap(itemWithTag(3));
    // The item under the finger is reported first because it is the enlarged one; the lift then
    // reports the segment as after any touch. The tap on item 5 below gives only the second
    // report.
    EXPECT_EQ(delegate.reports, (QList<int>{3, 0}));
    EXPECT_TRUE(log.contains(QStringLiteral("3")));

    delegate.reports.clear();
    tap(itemWithTag(5));
    EXPECT_EQ(delegate.reports, QList<int>{0});
    EXPECT_DOUBLE_EQ(itemWithTag(3)->transform().m11(), 2.5);
}

TEST_F(WheelTest, ACancelledTouchReportsNothingAndLeavesTheDisc)
{
    wheel->touchesBegan(touchAt(Touch::Phase::Began, pointAt(*wheel, -10), 1000, disc(), 1));
    wheel->touchesMoved(touchAt(Touch::Phase::Moved, pointAt(*wheel, -30), 1000.2, disc(), 0));
    const QTransform turned = disc()->transform();
    wheel->touchesCancelled(touchAt(Touch::Phase::Cancelled, pointAt(*wheel, -30), 1000.3, disc(), 0));
    EXPECT_TRUE(delegate.reports.isEmpty());
    // The disc stays at the angle it had reached; a cancelled touch does not turn it back.
    EXPECT_EQ(disc()->transform(), turned);
    EXPECT_FALSE(wheel->isInertialEffectOn());
}

TEST_F(WheelTest, AFingerLevelWithTheCentreStartsTheTurnFromItsNextPlace)
{
    View* view = disc();
    wheel->touchesBegan(touchAt(Touch::Phase::Began, pointAt(*wheel, 0), 1000, view, 1));
    wheel->touchesMoved(touchAt(Touch::Phase::Moved, pointAt(*wheel, -10), 1000.2, view, 0));
    // The touch came down exactly level with the centre, so the move to -10 only sets the starting
    // place. The next move, from -10 to -20, is the first that counts and adds 10 degrees.
    EXPECT_EQ(wheel->rotationTotal(), 12.86f);
    wheel->touchesMoved(touchAt(Touch::Phase::Moved, pointAt(*wheel, -20), 1000.4, view, 0));
    EXPECT_NEAR(wheel->rotationTotal(), 22.86f, 1e-3);
}

TEST(WheelItemsTest, TheRingWritesItsPicturesToTheLogAsAList)
{
    application();
    SystemLog::Capture log;
    WheelScrollView disc(QRectF(0, 0, 700, 700), 35, 180, {QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}, 13, 40, true);
    disc.loadWheelView();
    EXPECT_TRUE(log.contains(QStringLiteral("(\n    \"1.jpg\",\n    \"2.jpg\"\n)"))) << log.lines().join(u'|').toStdString();
}

} // namespace
