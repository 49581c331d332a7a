/*
 * Builds small item trees in a LayoutEngine, lays them out at a fixed root size and compares the
 * frames with values worked out by hand from the rules. Constraints come either one by one or from
 * visual format strings, and both kinds mix freely on the same items. Changes to rules, sizes or
 * the tree are followed by another layout() before frames are read again. Where rules contradict
 * each other, a captured system log shows what the engine reported, so the capture has to exist
 * before the step that may log.
 */
#include "DemoScreens.h"

#include "platform/foundation/SystemLog.h"
#include "platform/layout/Layout.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <random>

using namespace olvy;
using A = LayoutAttribute;
using R = LayoutRelation;

namespace {

// Expected values are in the root's coordinates, however deep the item is nested. The solver works
// in floating point, hence the tolerance. The item's name goes into the message because the line
// number alone would not tell which of several calls failed.
void expectFrame(const LayoutItem* item, LayoutRect expected)
{
    const LayoutRect f = item->frameInRoot();
    EXPECT_NEAR(f.x, expected.x, 1e-6) << qPrintable(item->name());
    EXPECT_NEAR(f.y, expected.y, 1e-6) << qPrintable(item->name());
    EXPECT_NEAR(f.width, expected.width, 1e-6) << qPrintable(item->name());
    EXPECT_NEAR(f.height, expected.height, 1e-6) << qPrintable(item->name());
}

TEST(LayoutFrames, FourCardsSitAlongTheBottomOfTheScreen)
{
    LayoutEngine engine;
    const test::DemoScreen screen = test::buildNotStockedRow(engine);
    engine.layout(screen.root, {1024, 768});
    // The x positions are 0, 256, 512 and 768, and the top is 768 - 350 = 418 for each card.
    for (int i = 0; i < 4; ++i)
        expectFrame(screen.items[QStringLiteral("cell%1").arg(i + 1)], {256.0 * i, 418, 256, 350});
}

TEST(LayoutFrames, TitleAtTopPaddingAndBodyThirtyBelowIt)
{
    LayoutEngine engine;
    LayoutItem* button = engine.createItem(nullptr, "button");
    const VisualFormatViews views{
        {"titleLabel", test::addDemoLabel(engine, button, "titleLabel", "MATCH MY FAVOURITE", true)},
        {"bodyLabel", test::addDemoLabel(engine, button, "bodyLabel", QString(60, u'x'), true)}};
    const VisualFormatOptions baseline = VisualFormatOption::AlignAllBaseline;
    for (const QString& format : {QStringLiteral("H:|-40-[titleLabel]-40-|"), QStringLiteral("H:|-40-[bodyLabel]-40-|")})
        ASSERT_TRUE(engine.addConstraintsWithVisualFormat(format, baseline, {}, views).ok());
    // The arg() call fills in the top padding, giving "V:|-120-[titleLabel]-30-[bodyLabel]".
    // Nothing pins the bottom, so both heights come from the labels' own text.
    ASSERT_TRUE(engine.addConstraintsWithVisualFormat(QStringLiteral("V:|-%1-[titleLabel]-30-[bodyLabel]").arg(120), {},
                                                      {}, views).ok());
    engine.layout(button, {400, 400});
    // The 18 characters need only 180 points, but the two required margins stretch the label to
    // 400 - 80 = 320. It stays on one line, so the body starts at 120 + 20 + 30 = 170.
    expectFrame(views["titleLabel"], {40, 120, 320, 20});
    // 600 points of text in 320 wraps to two lines.
    expectFrame(views["bodyLabel"], {40, 170, 320, 40});
}

TEST(LayoutFrames, DetailsUpperHalfFollowsItsRules)
{
    LayoutEngine engine;
    const test::DemoScreen screen = test::buildDetailsUpperHalf(engine, "A short story.");
    engine.layout(screen.root, {1024, 768});
    const auto& items = screen.items;
    expectFrame(items["fragranceNameLabel"], {80, 40, 500, 20});
    expectFrame(items["fragranceImageView"], {660, 40, 250, 360});
    // The content is as wide as its row of rules, 940 points, not as wide as the 1024-point root.
    // The picture ends at 660 + 250 = 910, which leaves the 30.
    EXPECT_NEAR(items["content"]->frameInRoot().right() - items["fragranceImageView"]->frameInRoot().right(), 30, 1e-6);
    const LayoutRect header = items["thingsLabel"]->frameInRoot();
    EXPECT_NEAR(header.y, 76, 1e-6);
    // The name label spans 80 to 580, so its centre is at 330. The header's own width is left out
    // of the expected number because the header is placed only by its centre.
    EXPECT_NEAR(header.x + header.width / 2, 330, 1e-6); // centred on the name label
    const LayoutRect gender = items["genderImageView"]->frameInRoot();
    EXPECT_NEAR(gender.x, header.right() + 16, 1e-6);
    // The 5 is the label's distance from baseline to bottom, 20 - 15. The image has no baseline of
    // its own and stands on its bottom edge.
    EXPECT_NEAR(gender.bottom(), header.bottom() - 5, 1e-6); // on the header line's baseline
    expectFrame(items["detailsLabel"], {80, 112, 500, 20});
    const LayoutRect toggle = items["pyramidHolderView"]->frameInRoot();
    EXPECT_NEAR(toggle.y, 148, 1e-6);
    EXPECT_NEAR(toggle.height, 38, 1e-6);
    // From left to right: margin, icon, gap, twelve characters of "VIEW PYRAMID" at 10 points
    // each, margin.
    EXPECT_NEAR(toggle.width, 8 + 39 + 8 + 120 + 8, 1e-6);
    EXPECT_NEAR(toggle.x + toggle.width / 2, 330, 1e-6);
    EXPECT_NEAR(items["similarLabel"]->frameInRoot().y, 480, 1e-6);
}

TEST(LayoutFrames, WrappingLabelGrowsAndPushesWhatLiesBelow)
{
    LayoutEngine engine;
    const test::DemoScreen screen = test::buildDetailsUpperHalf(engine, "short");
    engine.layout(screen.root, {1024, 768});
    LayoutItem* story = screen.items["detailsLabel"];
    LayoutItem* toggle = screen.items["pyramidHolderView"];
    // The first layout with a one-line story gives the position that the growth below is measured
    // against.
    EXPECT_NEAR(toggle->frameInRoot().y, 112 + 20 + 16, 1e-6);

    // 1400 points of text in a 500-wide label: three lines.
    const double width = test::demoTextWidth(QString(140, u'x'));
    story->setIntrinsicSize({width, 20});
    // This replaces the function that addDemoLabel() installed, which still holds the width of the
    // old text. Setting the intrinsic size alone would leave the height computed from "short".
    story->setHeightForWidth([width](double w) { return std::ceil(width / w) * 20; });
    engine.layout(screen.root, {1024, 768});
    // 1400 / 500 = 2.8, rounded up to 3 lines of 20 points.
    expectFrame(story, {80, 112, 500, 60});
    EXPECT_NEAR(toggle->frameInRoot().y, 112 + 60 + 16, 1e-6);
}

TEST(LayoutFrames, ALabelMadeWhereAnotherWasDestroyedIsAskedItsOwnHeight)
{
    LayoutEngine engine;
    LayoutItem* root = engine.createItem(nullptr, "root");
    // Each label takes the place the one before it leaves, at the same width: what was known of
    // the one before (its answer at that width) is not this one's.
    const struct {
        const char* name;
        int lines;
    } labels[] = {{"three", 3}, {"one", 1}, {"two", 2}, {"five", 5}};
    LayoutItem* previous = nullptr;
    for (const auto& label : labels) {
        SCOPED_TRACE(label.name);
        // Destroying the old label directly before creating the next makes it likely that the new
        // one gets the same memory, which is the situation under test.
        if (previous)
            engine.destroyItem(previous);
        // Made on its own and then put in, as a view is.
        LayoutItem* text = engine.createItem(nullptr, QString::fromLatin1(label.name));
        text->setIntrinsicSize({1400, 20});
        // The answer ignores the width and depends only on the label, so a height remembered from
        // the previous label shows up as a wrong number of lines. The count is captured by value
        // because the function outlives this round of the loop.
        text->setHeightForWidth([lines = label.lines](double) { return lines * 20.0; });
        // This has to come before the formats below: their bars refer to the label's superview,
        // which it doesn't have until now.
        engine.setSuperview(text, root);
        // The margins leave 1024 - 80 - 444 = 500 points in every round, so all the labels are
        // asked about the same width.
        ASSERT_TRUE(engine.addConstraintsWithVisualFormat(QStringLiteral("H:|-80-[text]-444-|"), {}, {}, {{"text", text}}).ok());
        ASSERT_TRUE(engine.addConstraintsWithVisualFormat(QStringLiteral("V:|-112-[text]"), {}, {}, {{"text", text}}).ok());
        engine.layout(root, {1024, 768});
        expectFrame(text, {80, 112, 500, label.lines * 20.0});
        previous = text;
    }
}

TEST(LayoutFrames, FrameIsRelativeToTheSuperview)
{
    LayoutEngine engine;
    LayoutItem* root = engine.createItem(nullptr, "root");
    LayoutItem* box = engine.createItem(root, "box");
    LayoutItem* inner = engine.createItem(box, "inner");
    const VisualFormatViews views{{"box", box}, {"inner", inner}};
    for (const char* format : {"H:|-100-[box(300)]", "V:|-50-[box(200)]", "H:|-10-[inner]-10-|", "V:|-20-[inner(40)]"})
        engine.addConstraintsWithVisualFormat(QString::fromLatin1(format), {}, {}, views);
    // Half the box's right edge, measured in the box: its centre, where the pins put inner's centre too.
    SystemLog::Capture log;
    // In the box's own coordinates its right edge is 300, and half of that is 150, the same as
    // inner's centre at 10 + 280 / 2. Measured from the root, the edge would be 400 and its half
    // 200, while inner's centre lies at 250. The required pins would then conflict, and the empty
    // log at the end shows that they don't.
    engine.addConstraint(LayoutConstraint::make(inner, A::CenterX, R::Equal, box, A::Right, 0.5, 0));
    engine.layout(root, {1024, 768});
    // frame() is relative to the box, and frameInRoot() adds the box's origin: 100 + 10 and 50 +
    // 20.
    EXPECT_EQ(inner->frame(), (LayoutRect{10, 20, 280, 40}));
    EXPECT_EQ(inner->frameInRoot(), (LayoutRect{110, 70, 280, 40}));
    EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.lines().join(u'\n'));
}

TEST(LayoutPriorities, AnyHigherPriorityDominatesManyLowerOnes)
{
    LayoutEngine engine;
    LayoutItem* root = engine.createItem(nullptr, "root");
    LayoutItem* a = engine.createItem(root, "a");
    engine.addConstraint(LayoutConstraint::make(a, A::Width, R::Equal, 100, 501));
    // If priorities were merely weights to add up, fifty rules at 500 would easily outweigh one at
    // 501. The expected 100 holds only if each level is settled before the next lower one is
    // considered.
    for (int i = 0; i < 50; ++i)
        engine.addConstraint(LayoutConstraint::make(a, A::Width, R::Equal, 400, 500));
    engine.layout(root, {1024, 768});
    EXPECT_NEAR(a->frameInRoot().width, 100, 1e-6);
}

TEST(LayoutPriorities, HuggingAndCompressionResistanceShareTheSpace)
{
    LayoutEngine engine;
    LayoutItem* root = engine.createItem(nullptr, "root");
    LayoutItem* a = engine.createItem(root, "a");
    LayoutItem* b = engine.createItem(root, "b");
    // With no intrinsic height, only the horizontal axis takes part in this contest.
    a->setIntrinsicSize({300, kNoIntrinsicMetric});
    b->setIntrinsicSize({200, kNoIntrinsicMetric});
    b->setContentHuggingPriority(LayoutAxis::Horizontal, 260);
    engine.addConstraintsWithVisualFormat("H:|[a][b]|", {}, {}, {{"a", a}, {"b", b}});
    engine.layout(root, {1000, 100});
    // The contents need 300 + 200 = 500 of 1000 points. The spare 500 goes to a, whose default
    // hugging is below the 260 given to b, so a becomes 300 + 500 = 800.
    EXPECT_NEAR(a->frameInRoot().width, 800, 1e-6); // the weaker hugger stretches
    EXPECT_NEAR(b->frameInRoot().width, 200, 1e-6);

    // Too little room: the lower compression resistance gives way.
    a->setContentCompressionResistancePriority(LayoutAxis::Horizontal, 700);
    // Now 500 points of content meet 400 points of room. At 700, a resists less than b with its
    // default, so a alone loses the missing 100 and b keeps its 200.
    engine.layout(root, {400, 100});
    EXPECT_NEAR(a->frameInRoot().width, 200, 1e-6);
    EXPECT_NEAR(b->frameInRoot().width, 200, 1e-6);
}

TEST(LayoutConflicts, DisagreeingRequiredWidthsLogOneLineAndTheRestIsPlaced)
{
    SystemLog::Capture log;
    LayoutEngine engine;
    LayoutItem* root = engine.createItem(nullptr, "root");
    LayoutItem* a = engine.createItem(root, "a");
    LayoutItem* b = engine.createItem(root, "b");
    const VisualFormatViews views{{"a", a}, {"b", b}};
    engine.addConstraintsWithVisualFormat("H:|-10-[a(100)]-20-[b(50)]", {}, {}, views);
    // This contradicts the width of 100 from the format above. Adding it is accepted and logs
    // nothing yet; the conflict is found by layout(), which drops the later of the two rules.
    const LayoutConstraintId conflicting = engine.addConstraint(LayoutConstraint::make(a, A::Width, R::Equal, 300));
    engine.addConstraintsWithVisualFormat("V:|-30-[a(40)]-5-[b(60)]", {}, {}, views);
    engine.layout(root, {1024, 768});
    EXPECT_EQ(log.lines(), QStringList{"Layout: unable to satisfy required constraint, breaking: a.width == 300"});
    // Everything else is solved as if the broken rule were absent: b starts at 10 + 100 + 20 = 130
    // and at 30 + 40 + 5 = 75.
    expectFrame(a, {10, 30, 100, 40});
    expectFrame(b, {130, 75, 50, 60});

    // Laying out again does not repeat the line; removing the rule it fought brings it back.
    engine.layout(root, {1024, 768});
    EXPECT_EQ(log.lines().size(), 1);
    // The ids returned by the format call weren't kept, so the rule is found by its printed form.
    for (LayoutConstraintId id : engine.constraintsOf(a)) {
        if (engine.constraint(id)->description() == "a.width == 100")
            engine.removeConstraint(id);
    }
    engine.layout(root, {1024, 768});
    // A broken rule stays registered and is tried again at later layouts. Once its opponent is
    // gone it takes effect, and b moves to 10 + 300 + 20 = 330.
    EXPECT_NEAR(a->frameInRoot().width, 300, 1e-6);
    EXPECT_NEAR(b->frameInRoot().x, 330, 1e-6);
    // With no width rule left on a there is nothing to contradict, so the count of logged lines
    // stays at one.
    engine.removeConstraint(conflicting);
    engine.layout(root, {1024, 768});
    EXPECT_EQ(log.lines().size(), 1);
}

TEST(LayoutConflicts, InvalidRulesAreRefused)
{
    SystemLog::Capture log;
    LayoutEngine engine;
    LayoutItem* root = engine.createItem(nullptr, "root");
    LayoutItem* a = engine.createItem(root, "a");
    // Neither rule makes sense: the first equates a position with a size, the second a horizontal
    // position with a vertical one. Both are refused when added, before any layout, with an id of
    // 0 and one log line each.
    EXPECT_EQ(engine.addConstraint(LayoutConstraint::make(a, A::Left, R::Equal, root, A::Width)), 0);
    EXPECT_EQ(engine.addConstraint(LayoutConstraint::make(a, A::Left, R::Equal, root, A::Top)), 0);
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines().first().startsWith("Layout: invalid constraint a.left == root.width"));
}

TEST(LayoutChanges, RulesCanBeRemovedMovedAndReparented)
{
    LayoutEngine engine;
    LayoutItem* root = engine.createItem(nullptr, "root");
    LayoutItem* a = engine.createItem(root, "a");
    const auto added = engine.addConstraintsWithVisualFormat("H:|-10-[a(100)]", {}, {}, {{"a", a}});
    engine.layout(root, {1024, 768});
    EXPECT_NEAR(a->frameInRoot().x, 10, 1e-6);
    // The ids come in the engine's order, not in that of the text: here [1] is the leading space
    // and [0], removed further down, is the width of 100.
    engine.setConstant(added.constraints[1], 40);
    engine.layout(root, {1024, 768});
    EXPECT_NEAR(a->frameInRoot().x, 40, 1e-6);
    engine.removeConstraint(added.constraints[0]);
    // The old width has to go first, or the two required widths would conflict. A quarter of the
    // 800-point root gives 200.
    engine.addConstraint(LayoutConstraint::make(a, A::Width, R::Equal, root, A::Width, 0.25, 0));
    engine.layout(root, {800, 600});
    EXPECT_NEAR(a->frameInRoot().width, 200, 1e-6);

    // A card moved into another container keeps its own rules; removing it drops the ones that crossed.
    LayoutItem* container = engine.createItem(root, "container");
    engine.addConstraintsWithVisualFormat("H:|-300-[container(400)]", {}, {}, {{"container", container}});
    LayoutItem* card = engine.createItem(nullptr, "card");
    // The card has no superview yet. This rule names only the card itself, so it isn't tied to any
    // container.
    engine.addConstraint(LayoutConstraint::make(card, A::Width, R::Equal, 50));
    engine.setSuperview(card, container);
    engine.addConstraintsWithVisualFormat("H:[card]-0-|", {}, {}, {{"card", card}});
    engine.layout(root, {800, 600});
    // frame() is relative to the container: 400 - 50 = 350, wherever the container stands in the
    // root.
    EXPECT_EQ(card->frame().x, 350);
    engine.removeFromSuperview(card);
    // The width of 50 is what remains. The pin to the container's right edge is gone, since it
    // linked the card to something outside it.
    EXPECT_EQ(engine.constraintsOf(card).size(), 1);
    // The last layout checks that destroying an item which still has rules leaves the rest of the
    // tree solvable.
    engine.destroyItem(container);
    engine.layout(root, {800, 600});
    EXPECT_NEAR(a->frameInRoot().width, 200, 1e-6);
}

// A view placed by its frame is held by four required rules whose constants follow every move:
// moving them changes the tableau in place, however often, and a move that cannot hold is
// named once and healed by the next one that can.
TEST(LayoutChanges, MovedRequiredRulesKeepTheTableauItsSize)
{
    SystemLog::Capture log;
    LayoutEngine engine;
    LayoutItem* root = engine.createItem(nullptr, "root");
    LayoutItem* pinned = engine.createItem(root, "pinned");
    LayoutItem* follower = engine.createItem(root, "follower");
    // The ids come back in the order given, so pins[0] is the left edge and pins[1] the top. The
    // last rule is the one a move too far to the right will violate.
    const QList<LayoutConstraintId> pins = engine.addConstraints({
        LayoutConstraint::make(pinned, A::Left, R::Equal, root, A::Left, 1, 10),
        LayoutConstraint::make(pinned, A::Top, R::Equal, root, A::Top, 1, 20),
        LayoutConstraint::make(pinned, A::Width, R::Equal, 100),
        LayoutConstraint::make(pinned, A::Height, R::Equal, 50),
        LayoutConstraint::make(pinned, A::Right, R::LessThanOrEqual, root, A::Right),
    });
    engine.addConstraintsWithVisualFormat("H:[pinned]-8-[follower(30)]", {}, {}, {{"pinned", pinned}, {"follower", follower}});
    engine.addConstraint(LayoutConstraint::make(follower, A::Top, R::Equal, pinned, A::Bottom));
    engine.addConstraint(LayoutConstraint::make(follower, A::Height, R::Equal, 10));
    engine.layout(root, {1024, 768});
    const std::string before = engine.dump(root);
    // Only the first line of the dump is compared, because the lines after it may change with the
    // constants. The check below makes sure that two empty strings can't pass for equal counts.
    const std::string counts = before.substr(0, before.find('\n'));
    ASSERT_FALSE(counts.empty());

    // The left edge stays between 10 and 509 and the top between 20 and 319. The right edge
    // therefore reaches 609 at most, well inside 1024, and none of these moves may log a conflict.
    for (int move = 1; move <= 1000; ++move) {
        engine.setConstant(pins[0], 10 + move % 500);
        engine.setConstant(pins[1], 20 + move % 300);
        engine.layout(root, {1024, 768});
    }
    const std::string after = engine.dump(root);
    EXPECT_EQ(after.substr(0, after.find('\n')), counts) << "moves add nothing to the tableau";
    // After move 1000 the remainders are 0 and 100, so the item is at 10 and 120.
    expectFrame(pinned, {10 + 1000 % 500, 20 + 1000 % 300, 100, 50});
    // The follower is never moved directly. It starts 100 + 8 points to the right of the pinned
    // item's left edge and 50 below its top, at 118 and 170.
    expectFrame(follower, {10 + 1000 % 500 + 108, 20 + 1000 % 300 + 50, 30, 10});
    EXPECT_TRUE(log.lines().isEmpty());

    const struct {
        double left;
        bool holds;
    } moves[] = {{2000, false}, {3000, false}, {40, true}};
    // At 2000 the right edge would be 2100, beyond the root's 1024. At 3000 the same conflict
    // persists and must not be reported again. At 40 the edge is 140 and all the rules hold.
    // Frames are checked only for that last move.
    for (const auto& move : moves) {
        engine.setConstant(pins[0], move.left);
        engine.layout(root, {1024, 768});
        if (move.holds)
            expectFrame(pinned, {move.left, 20 + 1000 % 300, 100, 50});
    }
    EXPECT_EQ(log.lines().size(), 1) << qPrintable(log.lines().join('\n'));
}

// Changing intrinsic sizes one by one must land where a fresh build of the same rules lands.
TEST(LayoutIncremental, IntrinsicChangesMatchAFreshBuild)
{
    // Both engines are filled by this one function, so items and rules are added in the same order
    // and only the history of changes differs.
    auto build = [](LayoutEngine& engine, const std::vector<LayoutSize>& sizes) {
        LayoutItem* root = engine.createItem(nullptr, "root");
        std::vector<LayoutItem*> items;
        VisualFormatViews views;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            items.push_back(engine.createItem(root, QStringLiteral("v%1").arg(i)));
            items.back()->setIntrinsicSize(sizes[i]);
            // Distinct priorities keep the optimum unique, so both builds must find the same one.
            for (LayoutAxis axis : {LayoutAxis::Horizontal, LayoutAxis::Vertical}) {
                items.back()->setContentHuggingPriority(axis, 200 + i);
                items.back()->setContentCompressionResistancePriority(axis, 700 + i);
            }
            views.insert(items.back()->name(), items.back());
        }
        // Items are taken in pairs, each pair forming a row. For i = 2 the row is
        // "H:|-(>=8,==20@102)-[v2]-(>=4,==12@300)-[v3]-(>=8)-|", which mixes required limits with
        // weaker wishes.
        for (std::size_t i = 0; i + 1 < sizes.size(); i += 2) {
            engine.addConstraintsWithVisualFormat(QStringLiteral("H:|-(>=8,==20@%3)-[v%1]-(>=4,==12@300)-[v%2]-(>=8)-|").arg(i).arg(i + 1).arg(100 + i),
                                                  VisualFormatOption::AlignAllCenterY, {}, views);
            // Only the first item of a pair gets vertical rules, with a preferred top of i * 7, so
            // 14 for v2. The second follows through the centre alignment of its row.
            engine.addConstraintsWithVisualFormat(
                QStringLiteral("V:|-(%1@400)-[v%2(>=10)]-(>=0)-|").arg(i * 7).arg(i), {}, {}, views);
        }
        return std::make_pair(root, items);
    };
    // A fixed seed makes each run use the same sizes, so a failing step can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> length(10, 300);
    std::vector<LayoutSize> sizes(12);
    for (auto& size : sizes)
        size = {length(random), length(random)};
    LayoutEngine incremental;
    auto [root, items] = build(incremental, sizes);
    incremental.layout(root, {1024, 768});
    for (int step = 0; step < 30; ++step) {
        const std::size_t which = random() % sizes.size();
        // Braces evaluate their elements from left to right, so width and height take their random
        // numbers in a settled order. The vector is updated along with the item because the fresh
        // build below reads its sizes from it.
        sizes[which] = {length(random), length(random)};
        items[which]->setIntrinsicSize(sizes[which]);
        incremental.layout(root, {1024, 768});
        // The incremental engine keeps its state through all the steps, while this one starts
        // empty each time. Comparing after every step shows the first change at which the two
        // part.
        LayoutEngine fresh;
        auto [freshRoot, freshItems] = build(fresh, sizes);
        fresh.layout(freshRoot, {1024, 768});
        for (std::size_t i = 0; i < items.size(); ++i) {
            const LayoutRect a = items[i]->frameInRoot();
            const LayoutRect b = freshItems[i]->frameInRoot();
            ASSERT_NEAR(a.x, b.x, 1e-6) << "step " << step << " item " << i;
            ASSERT_NEAR(a.y, b.y, 1e-6) << "step " << step << " item " << i;
            ASSERT_NEAR(a.width, b.width, 1e-6) << "step " << step << " item " << i;
            ASSERT_NEAR(a.height, b.height, 1e-6) << "step " << step << " item " << i;
        }
    }
}

} // namespace

namespace {

TEST(LayoutFrames, AlignAllBaselineGivesEqualBaselines)
{
    LayoutEngine engine;
    LayoutItem* root = engine.createItem(nullptr, "root");
    LayoutItem* small = engine.createItem(root, "small");
    LayoutItem* large = engine.createItem(root, "large");
    LayoutItem* icon = engine.createItem(root, "icon");
    small->setIntrinsicSize({80, 20});
    small->setBaselineOffsetFromTop(15);
    large->setIntrinsicSize({120, 40});
    large->setBaselineOffsetFromBottom(9);
    icon->setIntrinsicSize({18, 18}); // no text: its baseline is its bottom
    const VisualFormatViews views{{"small", small}, {"large", large}, {"icon", icon}};
    // A bare hyphen stands for the standard distance: 20 points from the superview's edge and 8
    // between neighbours, as the last x below expects.
    engine.addConstraintsWithVisualFormat("H:|-[small]-[large]-[icon]", VisualFormatOption::AlignAllBaseline, {}, views);
    // Only the small label is pinned vertically. Its baseline is at 50 + 15 = 65, and the other
    // two get their vertical positions from it.
    engine.addConstraintsWithVisualFormat("V:|-50-[small]", {}, {}, views);
    engine.layout(root, {1024, 768});
    EXPECT_NEAR(small->frameInRoot().y + 15, 65, 1e-6);
    // The bottom is at 65 + 9 = 74, so this label, 40 points high, begins at 34, above the small
    // one.
    EXPECT_NEAR(large->frameInRoot().bottom() - 9, 65, 1e-6);
    EXPECT_NEAR(icon->frameInRoot().bottom(), 65, 1e-6);
    EXPECT_NEAR(large->frameInRoot().x, 20 + 80 + 8, 1e-6);

    // Moving a baseline re-aligns without touching anything else.
    large->setBaselineOffsetFromTop(30);
    engine.layout(root, {1024, 768});
    // The offset from the top replaces the earlier one from the bottom: the label now begins at 65
    // - 30 = 35 and not at 34.
    EXPECT_NEAR(large->frameInRoot().y + 30, 65, 1e-6);
}

} // namespace
