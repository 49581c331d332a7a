/*
 * Checks how views get their frames from layout rules and label text, and that drawing keeps to
 * those frames. The fixture gives each test a window with one screen view below a 64-point bar; a
 * test adds views, states rules, mostly as visual format strings, and calls layoutIfNeeded before
 * it reads frames. Rules live in an engine reached through the static View::layoutEngine, with no
 * window named, which is why some tests look at deleted views and at two separate trees. Frames
 * are in the superview's coordinates, while the drawing tests compare pixels of the whole canvas.
 */
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <functional>
#include <memory>

namespace olvy {
namespace {

// Counts layout passes of one view.
class CountingView : public View {
public:
    using View::View;
    // Read as a difference between two moments, since the first layout after the view joins a
    // window already raises it.
    int passes = 0;

protected:
    void layoutSubviews() override { ++passes; }
};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before the first window, because Qt's fonts and
        // painting depend on it.
        test::application();
        window = std::make_unique<Window>();
        // The screen takes what the bar leaves of a canvas 1024 by 768. A point at y in the screen
        // lies at y + 64 in the window.
        screen = new View(QRectF(0, 64, 1024, 704));
        window->rootView()->addSubview(screen);
    }
    std::unique_ptr<Window> window;
    View* screen = nullptr;
};

TEST_F(LayoutTest, VisualFormatPlacesTilesInARowAtTheBottom)
{
    View::ViewMap views;
    QList<View*> cells;
    for (int i = 1; i <= 4; ++i) {
        auto* cell = new View;
        screen->addSubview(cell);
        cells.append(cell);
        views.insert(QStringLiteral("cell%1").arg(i), cell);
    }
    // The row is pinned at both ends, so the widths must add up to the screen's: 4 * 256 = 1024.
    // Any other width here would contradict the outer rules.
    screen->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[cell1(256)]-0-[cell2(256)]-0-[cell3(256)]-0-[cell4(256)]-0-|"), {}, {}, views);
    for (int i = 1; i <= 4; ++i)
        screen->addConstraintsWithVisualFormat(QStringLiteral("V:[cell%1(350)]-0-|").arg(i), {}, {}, views);
    window->layoutIfNeeded();
    // Only the bottom edge is pinned, so the top follows from the height: 704 - 350 = 354. After
    // the screen grows to 768 points the same rules give 418.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cells[i]->frame(), QRectF(i * 256, 704 - 350, 256, 350)) << i;

    // A frame change of the superview moves the rules' results with it at the next pass.
    screen->setFrame(QRectF(0, 0, 1024, 768));
    window->layoutIfNeeded();
    EXPECT_EQ(cells[0]->frame(), QRectF(0, 768 - 350, 256, 350));
}

TEST_F(LayoutTest, WrappingLabelsGrowAndBaselinesAlign)
{
    auto* title = new Label(QStringLiteral("MATCH MY FAVOURITE"));
    title->setFont(Font::avenirMedium(15));
    // Zero lines means no limit: the label wraps at its width and takes the height its text needs.
    title->setNumberOfLines(0);
    auto* body = new Label(QStringLiteral("Tell us the fragrance you love and we will find the ones that share its character, "
                                          "its notes and its family, from the shelves of this shop."));
    body->setFont(Font::helveticaNeue(14));
    body->setNumberOfLines(0);
    AttributedString spaced(body->text());
    spaced.setLineSpacing(12);
    body->setAttributedText(spaced);
    auto* button = new Button;
    // The button gets a frame and no rules of its own. Its width less the two margins, 256 - 80,
    // leaves the labels 176 points to wrap in.
    button->setFrame(QRectF(0, 0, 256, 384));
    button->addSubview(title);
    button->addSubview(body);
    screen->addSubview(button);
    const View::ViewMap views{{QStringLiteral("titleLabel"), title}, {QStringLiteral("bodyLabel"), body}};
    button->addConstraintsWithVisualFormat(QStringLiteral("H:|-40-[titleLabel]-40-|"), {}, {}, views);
    button->addConstraintsWithVisualFormat(QStringLiteral("H:|-40-[bodyLabel]-40-|"), {}, {}, views);
    button->addConstraintsWithVisualFormat(QStringLiteral("V:|-120-[titleLabel]-30-[bodyLabel]"), {}, {}, views);
    window->layoutIfNeeded();
    EXPECT_EQ(body->frame().left(), 40);
    EXPECT_EQ(body->frame().width(), 176);
    EXPECT_EQ(title->frame().top(), 120);
    // The body hangs below the title, so its top is right only if the title's height was worked
    // out for the wrapped width first.
    EXPECT_NEAR(body->frame().top(), title->frame().bottom() + 30, 0.01);
    // Wrapped at 176 points with 12 points between lines, the body takes several lines.
    EXPECT_EQ(body->frame().height(), body->sizeThatFits(176).height());
    // Four lines of 14 points with three gaps of 12 make 92. This is a lower bound, since a line
    // is normally taller than its font size.
    EXPECT_GT(body->frame().height(), 4 * 14 + 3 * 12);

    // A header line and an icon on one baseline.
    auto* header = new Label(QStringLiteral("Maison • 2015 • Floral"));
    header->setFont(Font::helveticaNeue(15));
    auto* icon = new Label(QStringLiteral("♀"));
    icon->setFont(Font::helveticaNeue(30));
    screen->addSubview(header);
    screen->addSubview(icon);
    const View::ViewMap line{{QStringLiteral("header"), header}, {QStringLiteral("icon"), icon}};
    // Only the header gets a vertical rule. The icon's height on the screen comes from the
    // baseline option alone, which applies to the views named in this string.
    screen->addConstraintsWithVisualFormat(QStringLiteral("H:|-80-[header]-16-[icon]"), VisualFormatOption::AlignAllBaseline, {}, line);
    screen->addConstraintsWithVisualFormat(QStringLiteral("V:|-200-[header]"), {}, {}, line);
    window->layoutIfNeeded();
    // The fonts are 15 and 30 points, so the tops of the two frames differ. What must agree is the
    // top plus the distance down to the baseline.
    EXPECT_NEAR(header->frame().top() + header->lastBaselineOffset(), icon->frame().top() + icon->lastBaselineOffset(), 0.5);
    EXPECT_NEAR(icon->frame().left(), header->frame().right() + 16, 0.01);
}

TEST_F(LayoutTest, ScrollContentSizeComesFromItsRules)
{
    auto* scroller = new ScrollView(QRectF(0, 0, 1024, 704));
    screen->addSubview(scroller);
    auto* top = new View;
    auto* bottom = new View;
    scroller->addSubview(top);
    scroller->addSubview(bottom);
    const View::ViewMap views{{QStringLiteral("top"), top}, {QStringLiteral("bottom"), bottom}};
    // Inside a scroll view a rule to the superview's edge sets the size of the content, not that
    // of the visible frame. This row fixes the content's width at 1024, so the row for the bottom
    // view can leave its right end open.
    scroller->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[top(1024)]-0-|"), {}, {}, views);
    scroller->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[bottom(1024)]"), {}, {}, views);
    scroller->addConstraintsWithVisualFormat(QStringLiteral("V:|-40-[top(600)]-16-[bottom(700)]-0-|"), {}, {}, views);
    window->layoutIfNeeded();
    EXPECT_EQ(scroller->contentSize(), QSizeF(1024, 40 + 600 + 16 + 700));
    // The top is the sum of what lies above: 40 + 600 + 16 = 656.
    EXPECT_EQ(bottom->frame(), QRectF(0, 656, 1024, 700));
    scroller->setContentOffset(QPointF(0, 300));
    window->layoutIfNeeded();
    EXPECT_EQ(bottom->frame(), QRectF(0, 656, 1024, 700)) << "scrolling moves the bounds, not the frames";
    // With nullptr the rectangle is converted to window coordinates, where scrolling does show: 64
    // + 656 - 300 = 420.
    EXPECT_EQ(bottom->convertRectToView(bottom->bounds(), nullptr).top(), 64 + 656 - 300);
}

TEST_F(LayoutTest, TileBuiltBeforeItJoinsAScreenCarriesItsRules)
{
    // A tile: a frame-placed holder whose card fills it by rules, built before it has a superview.
    const auto buildTile = [](const QRectF& frame) {
        // The card has no frame of its own. With margins of 10 on both sides a holder 256 wide
        // gives it 236, and one 400 wide gives it 380.
        auto* holder = new View(frame);
        auto* card = new View;
        holder->addSubview(card);
        const View::ViewMap views{{QStringLiteral("card"), card}};
        holder->addConstraintsWithVisualFormat(QStringLiteral("V:|-0-[card]-0-|"), {}, {}, views);
        holder->addConstraintsWithVisualFormat(QStringLiteral("H:|-10-[card]-10-|"), {}, {}, views);
        return holder;
    };
    View* byFrame = buildTile(QRectF(300, 40, 256, 350));
    // An empty frame makes sure that the size checked later can come only from the screen's rules.
    View* byRules = buildTile({});
    auto* neighbour = new View(QRectF(600, 40, 100, 100)); // named by no rule
    screen->addSubview(byFrame);
    screen->addSubview(byRules);
    screen->addSubview(neighbour);
    screen->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[tile(256)]"), {}, {}, {{QStringLiteral("tile"), byRules}});
    screen->addConstraintsWithVisualFormat(QStringLiteral("V:[tile(350)]-0-|"), {}, {}, {{QStringLiteral("tile"), byRules}});
    window->layoutIfNeeded();
    EXPECT_EQ(byFrame->frame(), QRectF(300, 40, 256, 350)) << "a frame-placed tile keeps its frame";
    EXPECT_EQ(byFrame->subviews().first()->frame(), QRectF(10, 0, 236, 350));
    EXPECT_EQ(byRules->frame(), QRectF(0, 704 - 350, 256, 350));
    EXPECT_EQ(byRules->subviews().first()->frame(), QRectF(10, 0, 236, 350));
    EXPECT_EQ(neighbour->frame(), QRectF(600, 40, 100, 100));

    // The holder's later frames (and a move to another superview) still carry the card along.
    byFrame->setFrame(QRectF(0, 0, 400, 200));
    window->layoutIfNeeded();
    EXPECT_EQ(byFrame->subviews().first()->frame(), QRectF(10, 0, 380, 200));
    // The new superview is only 100 by 100. The tile must keep its 400 by 200 all the same,
    // because no rule ties it to the view it sits in.
    neighbour->addSubview(byFrame);
    window->layoutIfNeeded();
    EXPECT_EQ(byFrame->frame(), QRectF(0, 0, 400, 200));
    EXPECT_EQ(byFrame->subviews().first()->frame(), QRectF(10, 0, 380, 200));

    // Deleting a tile takes its rules with it; the rest still lays out.
    const QList<LayoutConstraintId> rules = View::layoutEngine().constraintsOf(byRules->layoutItem());
    ASSERT_FALSE(rules.isEmpty());
    delete byRules;
    for (LayoutConstraintId id : rules)
        EXPECT_FALSE(View::layoutEngine().constraint(id)) << id;
    window->layoutIfNeeded();
    EXPECT_EQ(byFrame->subviews().first()->frame(), QRectF(10, 0, 380, 200));
}

// Whether any pixel of `image` in `area` (canvas pixels at 1x) is darker than the white ground.
bool inksIn(const QImage& image, const QRect& area)
{
    // The area is cut to the image, so callers may pass rectangles that reach beyond the canvas;
    // one that lies wholly outside gives false. The bounds are inclusive because QRect::bottom and
    // QRect::right name the last row and column inside.
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            // Gray runs from 0 for black to 255 for white. The limit of 200 leaves out the
            // faintest edge pixels of smoothed text.
            if (qGray(image.pixel(x, y)) < 200)
                return true;
        }
    }
    return false;
}

TEST_F(LayoutTest, ALabelTooSmallForItsTextDrawsWholeLinesFromItsTopAndNothingOutside)
{
    screen->setBackgroundColor(Qt::white);
    // Eight repeats make a text that fits 300 by 400 points but not 300 by 60, so one text serves
    // both cases.
    const QString story = QStringLiteral("A bright salt breeze over warm stone, with bergamot and driftwood. ").repeated(8);
    const struct {
        QRectF frame;
        bool fits;
    } cases[] = {{QRectF(100, 100, 300, 400), true}, {QRectF(100, 100, 300, 60), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fits);
        auto* label = new Label(story);
        label->setFont(Font::helveticaNeue(15));
        label->setNumberOfLines(0);
        label->setTextAlignment(Qt::AlignCenter);
        label->setFrame(c.frame);
        screen->addSubview(label);
        window->layoutIfNeeded();
        // The place of the whole laid-out text in the label's coordinates. It may be larger than
        // the label, which is how the test can tell whether the text fits.
        const QRectF text = label->automationTextRect();
        EXPECT_EQ(label->bounds().contains(text), c.fits);
        if (c.fits) {
            EXPECT_NEAR(text.center().y(), label->bounds().center().y(), 1) << "text that fits is centred";
        } else {
            EXPECT_EQ(text.top(), 0) << "text that does not fit starts at the top";
            EXPECT_GT(text.height(), c.frame.height());
        }
        // At scale 1 a canvas pixel is one point, so rectangles taken from the views can be used
        // directly as pixel areas.
        const QImage canvas = window->renderCanvas(1);
        // The label at 100, 100 in the screen lies at 100, 164 on the canvas. The small one covers
        // rows 164 to 223.
        const QRect inCanvas = label->convertRectToView(label->bounds(), nullptr).toAlignedRect();
        EXPECT_TRUE(inksIn(canvas, inCanvas));
        // Above, below and beside the label the screen stays white.
        EXPECT_FALSE(inksIn(canvas, QRect(0, 64, 1024, inCanvas.top() - 64)));
        EXPECT_FALSE(inksIn(canvas, QRect(0, inCanvas.bottom() + 1, 1024, 768)));
        EXPECT_FALSE(inksIn(canvas, QRect(inCanvas.right() + 1, 64, 1024, 768)));
        // Only whole lines: the bottom rows of a cut label hold no half-drawn line.
        if (!c.fits) {
            const qreal lineHeight = QFontMetricsF(label->font()).height();
            const int shownLines = int(c.frame.height() / lineHeight);
            // With a line height of 17, for example, 60 points hold 3 whole lines, or 51 points.
            // The check then begins at row 164 + 51 + 1 = 216, where a fourth line would show if
            // it were drawn in part.
            const int belowShownLines = inCanvas.top() + int(std::ceil(shownLines * lineHeight)) + 1;
            EXPECT_FALSE(inksIn(canvas, QRect(inCanvas.left(), belowShownLines, inCanvas.width(), inCanvas.bottom() - belowShownLines)));
        }
        // The next case puts its label in the same place, and this one's ink would spoil its
        // checks for white ground.
        delete label;
    }
}

TEST_F(LayoutTest, NewLabelTextLaysOutAgain)
{
    auto* title = new Label(QStringLiteral("Rose"));
    title->setFont(Font::avenirMedium(15));
    auto* body = new Label(QStringLiteral("One line."));
    body->setFont(Font::helveticaNeue(14));
    body->setNumberOfLines(0);
    screen->addSubview(title);
    screen->addSubview(body);
    const View::ViewMap views{{QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
    // The title has no width rule, so it takes the width of its text. The body is fixed at 200
    // points and can only grow downwards.
    screen->addConstraintsWithVisualFormat(QStringLiteral("H:|-40-[title]"), {}, {}, views);
    screen->addConstraintsWithVisualFormat(QStringLiteral("H:|-40-[body(200)]"), {}, {}, views);
    screen->addConstraintsWithVisualFormat(QStringLiteral("V:|-20-[title]-8-[body]"), {}, {}, views);
    window->layoutIfNeeded();
    const QRectF shortTitle = title->frame();
    const qreal oneLine = body->frame().height();

    // Nothing but the new texts asks for layout here. If setText did not mark the views,
    // layoutIfNeeded would find nothing to do and the old frames would stay.
    title->setText(QStringLiteral("Rose, Jasmine and Tuberose"));
    body->setText(QStringLiteral("A much longer text that cannot fit on one line of two hundred points, so it wraps."));
    window->layoutIfNeeded();
    EXPECT_GT(title->frame().width(), shortTitle.width());
    EXPECT_EQ(title->frame().size(), title->intrinsicContentSize());
    EXPECT_GT(body->frame().height(), 2 * oneLine);
    EXPECT_EQ(body->frame().height(), body->sizeThatFits(200).height());
    EXPECT_NEAR(body->frame().top(), title->frame().bottom() + 8, 0.01);
}

TEST_F(LayoutTest, TransformsAndRepaintsDoNotLayOut)
{
    auto* wheel = new CountingView(QRectF(0, 0, 400, 400));
    screen->addSubview(wheel);
    auto* item = new CountingView(QRectF(0, 0, 40, 40));
    wheel->addSubview(item);
    window->layoutIfNeeded();
    // Taken after the first pass, so that only passes caused by the changes below are counted.
    const int before = wheel->passes;
    const int itemBefore = item->passes;
    for (int step = 0; step < 50; ++step) {
        wheel->setTransform(QTransform().rotate(step));
        item->setTransform(QTransform().rotate(-step));
        item->setAlpha(step % 2 ? 0.5 : 1);
        item->setHidden(step % 3 == 0);
    }
    wheel->setNeedsDisplay();
    // The canvas is drawn before the counters are compared, so a layout pass started by drawing
    // would be noticed too.
    window->renderCanvas(1);
    EXPECT_EQ(wheel->passes, before) << "transforms, alpha and hidden never lay out";
    EXPECT_EQ(item->passes, itemBefore);
    wheel->setFrame(QRectF(0, 0, 500, 400));
    window->layoutIfNeeded();
    window->layoutIfNeeded();
    // Two calls follow the new size, yet the count rises by one: the second call must find nothing
    // left to do.
    EXPECT_EQ(wheel->passes, before + 1) << "a new size lays out once";
}

// A screen whose picture fills it by rules (the intro): built under the bar, given the whole
// canvas, taken off for the next screen, then shown again. The picture must follow the frame
// the screen comes back with, whatever frames it had before.
TEST_F(LayoutTest, ScreenShownAgainCarriesItsRulesToItsNewFrame)
{
    // The two frames differ in height, 768 against 704, so a picture still laid out for the
    // earlier frame cannot pass for the right one.
    const QRectF canvas(0, 0, 1024, 768), underBar(0, 64, 1024, 704);
    const struct {
        const char* road;
        QRectF whileAway; // empty: untouched while off the window
        QRectF back;
    } cases[] = {
        {"back on the whole canvas", {}, canvas},
        {"back under the bar", {}, underBar},
        {"resized while away, back on the canvas", underBar, canvas},
        {"resized while away, back under the bar", QRectF(0, 0, 1024, 500), underBar},
    };
    for (const auto& c : cases) {
        auto* shown = new View(underBar);
        auto* picture = new View;
        shown->addSubview(picture);
        const View::ViewMap views{{QStringLiteral("picture"), picture}};
        shown->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[picture]-0-|"), {}, {}, views);
        shown->addConstraintsWithVisualFormat(QStringLiteral("V:|-0-[picture]-0-|"), {}, {}, views);
        window->rootView()->addSubview(shown);
        window->layoutIfNeeded();
        shown->setFrame(canvas);
        window->layoutIfNeeded();
        // The picture's frame is in the coordinates of the view it fills, so it starts at 0, 0
        // even where that view lies 64 points down.
        ASSERT_EQ(picture->frame(), QRectF(QPointF(), canvas.size())) << c.road;

        shown->removeFromSuperview();
        if (!c.whileAway.isEmpty())
            shown->setFrame(c.whileAway);
        // The frame is set while the view is still off the window. In the third case the height
        // goes from 768 to 704 and back to 768 with no layout in between, so the pass after
        // joining must cope with a size it has seen before.
        shown->setFrame(c.back);
        window->rootView()->addSubview(shown);
        window->layoutIfNeeded();
        EXPECT_EQ(shown->frame(), c.back) << c.road;
        EXPECT_EQ(picture->frame(), QRectF(QPointF(), c.back.size())) << c.road;
        delete shown;
    }
}

// Two trees without a window (an offscreen share picture beside the screen): a pass over one
// must never take the other's change. Each change is made to B alone, then A lays out first.
TEST_F(LayoutTest, EachTreeLaysOutItsOwnChanges)
{
    struct Tree {
        std::unique_ptr<View> root = std::make_unique<View>(QRectF(0, 0, 300, 200));
        View* child = new View;
        // The id is kept so that a case can change or remove just this rule.
        LayoutConstraintId left = 0;
        Tree()
        {
            root->addSubview(child);
            // Reads as child left = 1 * root left + 10.
            left = root->addConstraint(child, LayoutAttribute::Left, LayoutRelation::Equal, root.get(), LayoutAttribute::Left, 1, 10);
            root->addConstraintsWithVisualFormat(QStringLiteral("H:[child(100)]"), {}, {}, {{QStringLiteral("child"), child}});
            // The height of 30 has priority 500, below a required rule. The case that adds a
            // height of 45 therefore overrides it instead of contradicting it.
            root->addConstraintsWithVisualFormat(QStringLiteral("V:|-20-[child(30@500)]"), {}, {}, {{QStringLiteral("child"), child}});
            // Laying out here leaves neither tree with pending work, the child standing at 10, 20
            // with a size of 100 by 30. Whatever is pending later comes from the case itself.
            root->layoutIfNeeded();
        }
    };
    // Pins the child's right edge 5 points inside the root's in place of its left rule.
    const auto pinRight = [](Tree& b) {
        // The left rule has to go first. With left at 10 and a width of 100 the right edge is at
        // 110, which cannot also be 300 - 5 = 295.
        b.root->removeConstraints({b.left});
        b.root->addConstraint(b.child, LayoutAttribute::Right, LayoutRelation::Equal, b.root.get(), LayoutAttribute::Right, 1, -5);
    };
    // In the last case B is laid out between pinning and resizing, so the new frame is the only
    // change still pending. The right edge moves to 495 and the child to 495 - 100 = 395.
    const struct {
        const char* change;
        std::function<void(Tree&)> make;
        QRectF expected;
    } cases[] = {
        {"constant", [](Tree& b) { b.root->setConstraintConstant(b.left, 70); }, QRectF(70, 20, 100, 30)},
        {"new rule", [](Tree& b) { b.root->addConstraint(b.child, LayoutAttribute::Height, LayoutRelation::Equal, nullptr,
                                       LayoutAttribute::NotAnAttribute, 1, 45); },
            QRectF(10, 20, 100, 45)},
        {"rule removed", pinRight, QRectF(195, 20, 100, 30)},
        {"root resized", [&](Tree& b) { pinRight(b); b.root->layoutIfNeeded(); b.root->setFrame(QRectF(0, 0, 500, 200)); },
            QRectF(395, 20, 100, 30)},
    };
    for (const auto& c : cases) {
        Tree a;
        Tree b;
        c.make(b);
        // If this pass cleared marks that belong to B, the next line would do nothing and B's
        // child would still have its old frame.
        a.root->layoutIfNeeded();
        b.root->layoutIfNeeded();
        EXPECT_EQ(b.child->frame(), c.expected) << c.change;
        EXPECT_EQ(a.child->frame(), QRectF(10, 20, 100, 30)) << c.change;
    }
}

} // namespace
} // namespace olvy
