/*
 * Checks how views, the shared Animator and the window's repaints work together. Most results are
 * read as single pixels of a canvas rendered on demand, so those tests need no window on screen.
 * Animations get a long duration, which keeps a frame drawn right after the start at the starting
 * state, and finishAll() then takes them to their end without waiting. The Animator is shared by
 * all tests, so each one has to leave it idle.
 */
#include "UiTestSupport.h"

#include "platform/ui/Window.h"

#include <QTest>
#include <gtest/gtest.h>

namespace olvy {
namespace {

// A window that counts the repaints it gets.
class CountingWindow : public Window {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        Window::paintEvent(event);
    }
};

// Remembers the window it was told about, and what its subview answered at that moment.
class WindowWatcher : public View {
public:
    using View::View;
    // One entry for each notification in order, with null for leaving a window.
    QList<Window*> told;
    // Null also when there is no subview at that moment, so give the watcher its subview before it
    // first enters a window.
    QList<Window*> subviewKnew;

protected:
    void didMoveToWindow() override
    {
        told.append(window());
        subviewKnew.append(subviews().isEmpty() ? nullptr : subviews().first()->window());
    }
};

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QWidget cannot be created before the application object, so this comes before the
        // window.
        test::application();
        window = std::make_unique<Window>();
    }
    // TearDown() runs before the fixture's window is destroyed, so no animation outlives the views
    // it moves or runs on into the next test.
    void TearDown() override { Animator::shared().finishAll(); }

    // `at` is the top left corner: a square at (0, 100) covers x 0 to 100 and y 100 to 200, and
    // the tests probe its centre (50, 150).
    View* square(const QPointF& at, const QColor& colour)
    {
        auto* view = new View(QRectF(at, QSizeF(100, 100)));
        view->setBackgroundColor(colour);
        window->rootView()->addSubview(view);
        return view;
    }
    // Rendered anew for each call at scale 1, so canvas points and pixels are the same.
    QColor shownAt(int x, int y) const { return window->renderCanvas(1).pixelColor(x, y); }

    std::unique_ptr<Window> window;
};

// Nearly the colour: an animation a few milliseconds old has moved a hair.
void expectNear(const QColor& shown, const QColor& expected, const char* where)
{
    // A channel may be off by 8 of 255, about 3 per cent, which leaves room for the little an
    // animation has moved by the time the frame is drawn.
    EXPECT_NEAR(shown.red(), expected.red(), 8) << where;
    EXPECT_NEAR(shown.green(), expected.green(), 8) << where;
    EXPECT_NEAR(shown.blue(), expected.blue(), 8) << where;
}

TEST_F(AnimationTest, DirectTransformWinsAtOnceAndOtherAnimationsRunOn)
{
    View* dragged = square(QPointF(0, 100), Qt::red);
    View* other = square(QPointF(0, 300), Qt::blue);
    // Empty until the completion is called, which keeps "not called yet" apart from "called with
    // false".
    std::optional<bool> finished;
    // Long enough that nothing has visibly moved when the frames below are drawn.
    Animator::animate(10, [&] {
        dragged->setTransform(QTransform::fromTranslate(300, 0));
        dragged->setAlpha(0);
        other->setTransform(QTransform::fromTranslate(300, 0));
    }, [&](bool done) { finished = done; });
    expectNear(shownAt(50, 150), Qt::red, "the animation starts where the view was");

    // Replaces only the transform's animation. The alpha set in the same block is animated
    // separately and goes on, now at the new place: centre 50 + 600 = 650.
    dragged->setTransform(QTransform::fromTranslate(600, 0));
    expectNear(shownAt(650, 150), Qt::red, "the direct transform shows at once, at the alpha still animating");
    expectNear(shownAt(50, 150), Qt::white, "the transform animation is gone");
    expectNear(shownAt(350, 150), Qt::white, "it does not reappear on its way either");
    expectNear(shownAt(50, 350), Qt::blue, "another view's animation runs on");
    EXPECT_TRUE(Animator::shared().isBusy());
    // One cut animation does not end the group: the completion waits until the alpha and the other
    // view are done as well.
    EXPECT_FALSE(finished.has_value());

    Animator::shared().finishAll();
    EXPECT_EQ(finished, std::optional<bool>(false)) << "the group is told one of its animations was cut short";
    expectNear(shownAt(650, 150), Qt::white, "the alpha animation ran to its end");
    expectNear(shownAt(350, 350), Qt::blue, "the other view ran to its end");
    // Finishing must not bring back the animated target of 300; the direct value stands.
    EXPECT_EQ(dragged->transform(), QTransform::fromTranslate(600, 0));
}

TEST_F(AnimationTest, EveryAnimatedPropertyGivesWayToADirectSet)
{
    struct Case {
        const char* name;
        std::function<void(View*)> animated;
        std::function<void(View*)> direct;
        QPoint probe;         // a canvas point the view covers once the direct set wins
        QColor shown;         // and the colour shown there
        std::optional<QPoint> left; // a point it covers only at the start of the animation
    };
    // The direct sets that move the square put its centre at (650, 150), and its old centre must
    // then be white. The alpha case stays in place, so it has no point to leave; red at 0.5 over
    // white gives 255, 128, 128.
    const QList<Case> cases = {
        {"frame", [](View* v) { v->setFrame(QRectF(300, 100, 100, 100)); },
            [](View* v) { v->setFrame(QRectF(600, 100, 100, 100)); }, {650, 150}, Qt::red, QPoint(50, 150)},
        {"transform", [](View* v) { v->setTransform(QTransform::fromScale(3, 3)); },
            [](View* v) { v->setTransform(QTransform::fromTranslate(600, 0)); }, {650, 150}, Qt::red, QPoint(50, 150)},
        {"centre", [](View* v) { v->setCenter(QPointF(350, 150)); }, [](View* v) { v->setCenter(QPointF(650, 150)); },
            {650, 150}, Qt::red, QPoint(50, 150)},
        {"transform of each", [](View* v) { View::setTransformOfEach(QList<View*>{v}, QTransform::fromScale(3, 3)); },
            [](View* v) { View::setTransformOfEach(QList<View*>{v}, QTransform::fromTranslate(600, 0)); }, {650, 150},
            Qt::red, QPoint(50, 150)},
        {"alpha", [](View* v) { v->setAlpha(0); }, [](View* v) { v->setAlpha(0.5); }, {50, 150}, QColor(255, 128, 128),
            std::nullopt},
    };
    for (const Case& c : cases) {
        View* view = square(QPointF(0, 100), Qt::red);
        Animator::animate(10, [&] { c.animated(view); });
        c.direct(view);
        expectNear(shownAt(c.probe.x(), c.probe.y()), c.shown, c.name);
        if (c.left)
            expectNear(shownAt(c.left->x(), c.left->y()), Qt::white, c.name);
        // The probe is read again after this, because a displaced animation could still write its
        // own end value when it is finished.
        Animator::shared().finishAll();
        expectNear(shownAt(c.probe.x(), c.probe.y()), c.shown, c.name);
        // The next case puts its square at the same place, so this one must be gone. No animation
        // refers to it any more after finishAll().
        delete view;
    }
}

TEST_F(AnimationTest, OneTransformForManyViewsAnimatesAndKeepsTheAffineTerms)
{
    const QList<View*> row = {square(QPointF(0, 100), Qt::red), square(QPointF(0, 300), Qt::blue)};
    // A projective transform is not a view's: its affine terms are what the views keep.
    const QTransform tilted(1, 0, 0.001, 0, 1, 0, 300, 0, 1);
    Animator::animate(10, [&] { View::setTransformOfEach(row, tilted); });
    expectNear(shownAt(50, 150), Qt::red, "inside an animation block each view starts where it was");
    expectNear(shownAt(50, 350), Qt::blue, "and so does the second");
    Animator::shared().finishAll();
    // `tilted` differs from a plain shift by 300 only in the term 0.001, which would divide the
    // coordinates by 1 + 0.001x. Without it exactly fromTranslate(300, 0) is left.
    for (View* view : row)
        EXPECT_EQ(view->transform(), QTransform::fromTranslate(300, 0));
    expectNear(shownAt(350, 150), Qt::red, "the animation ends at the affine transform");
    expectNear(shownAt(350, 350), Qt::blue, "for every view");
}

TEST_F(AnimationTest, ViewsKnowTheirWindowWhereverTheyMove)
{
    Window second;
    auto* watcher = new WindowWatcher(QRectF(0, 0, 100, 100));
    auto* inner = new View(QRectF(0, 0, 10, 10));
    watcher->addSubview(inner);
    EXPECT_EQ(inner->window(), nullptr);

    window->rootView()->addSubview(watcher);
    EXPECT_EQ(inner->window(), window.get());
    // Added to another window without being removed first: addSubview() has to take the view out
    // of its old superview itself.
    second.overlayView()->addSubview(watcher);
    EXPECT_EQ(watcher->window(), &second);
    EXPECT_EQ(inner->window(), &second);
    watcher->removeFromSuperview();
    EXPECT_EQ(inner->window(), nullptr);
    inner->setTransform(QTransform().rotate(10)); // off screen: nothing to repaint

    // The move between the windows is told once, with no null in between; null comes only from the
    // real removal.
    EXPECT_EQ(watcher->told, (QList<Window*>{window.get(), &second, nullptr}));
    EXPECT_EQ(watcher->subviewKnew, watcher->told) << "the subtree knows its window before anyone is told";

    // The removed view is still alive and can be added again. A view put in two levels below it
    // must then get the window through its superview.
    second.rootView()->addSubview(watcher);
    auto* added = new View;
    inner->addSubview(added);
    EXPECT_EQ(added->window(), &second);
}

TEST_F(AnimationTest, ManyChangesInOneTurnRepaintOnce)
{
    CountingWindow shown;
    auto* wheel = new View(QRectF(100, 100, 400, 400));
    shown.rootView()->addSubview(wheel);
    for (int i = 0; i < 13; ++i)
        wheel->addSubview(new View(QRectF(i * 30, 0, 20, 20)));
    shown.show();
    // Before the window is exposed the system may hold paints back, and the count would say
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    test::settle();
    // The paints of the first showing are over after settle(), so the count starts from here.
    shown.paints = 0;

    // 20 rounds of one change to the wheel and three to each of its 13 items make 20 * 40 = 800
    // calls, with no return to the event loop in between.
    for (int step = 1; step <= 20; ++step) {
        wheel->setTransform(QTransform().rotate(step));
        for (View* item : wheel->subviews()) {
            item->setTransform(QTransform().rotate(-step));
            item->setAlpha(step % 2 ? 0.5 : 1);
            // True only in the last round, so the items end up hidden.
            item->setHidden(step == 20);
        }
    }
    test::settle();
    // Exactly one: more would mean that changes are not gathered, none that they never reach the
    // screen.
    EXPECT_EQ(shown.paints, 1);
}

} // namespace
} // namespace olvy
