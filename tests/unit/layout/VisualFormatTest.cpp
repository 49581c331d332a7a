/*
 * These tests check how visual format strings are turned into layout constraints and how malformed
 * strings are refused. The fixture builds a small tree of items and a name table; describe parses
 * a string against that table and renders the constraints as text, so expected results can be
 * written as readable rules in parse order. Refusals are checked by position and reason, first on
 * the parser itself and then through the engine, which must add nothing and log the cause.
 */
#include "platform/layout/Layout.h"

#include "platform/foundation/SystemLog.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace olvy;

namespace {

// A superview holding every view the strings name.
class VisualFormatTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so constraints added to the engine in one
    // test are not there in the next.
    VisualFormatTest()
    {
        superview = engine.createItem(nullptr, QStringLiteral("super"));
        for (const char* name : {"cell", "cell1", "cell2", "cell3", "cell4", "buttonImageView", "label", "titleLabel",
                                 "bodyLabel", "a", "b", "c"})
            views.insert(QString::fromLatin1(name), engine.createItem(superview, QString::fromLatin1(name)));
        // A child of a, not of super, which gives the tests two named views with different
        // superviews. It has to follow the loop that puts a into views.
        views.insert(QStringLiteral("deep"), engine.createItem(views["a"], QStringLiteral("deep")));
        // Created without a parent, so a format that ties it to the superview edge has nothing to
        // refer to.
        orphan = engine.createItem(nullptr, QStringLiteral("orphan"));
        views.insert(QStringLiteral("orphan"), orphan);
    }

    // A parse error is recorded as a test failure with its message, and the caller still gets a
    // list to compare. The lines keep the order in which the parser produced the constraints, so
    // the expected lists depend on that order too.
    QStringList describe(const QString& format, VisualFormatOptions options = {}, const VisualFormatMetrics& metrics = {})
    {
        const VisualFormatResult result = parseVisualFormat(format, options, metrics, views);
        EXPECT_TRUE(result.ok()) << qPrintable(result.error ? result.error->message() : QString());
        QStringList lines;
        for (const LayoutConstraint& c : result.constraints)
            lines.append(c.description());
        return lines;
    }

    LayoutEngine engine;
    LayoutItem* superview;
    LayoutItem* orphan;
    VisualFormatViews views;
};

TEST_F(VisualFormatTest, StringsOfTheScreensParseToTheRulesTheyMean)
{
    struct Case {
        QString format;
        QStringList constraints;
    };
    // A view's size rule comes before the rule that connects it to its predecessor. The later item
    // stands on the left side, which keeps spacings positive: "[label]-32-|" gives super.trailing
    // == label.trailing + 32. A zero constant is left out of the text, as is the priority when the
    // format names none. Without a prefix the format is horizontal, and a bare "-" means 8 between
    // views but 20 to the superview.
    const QList<Case> cases = {
        {"H:|-0-[cell1(256)]-0-[cell2(256)]-0-[cell3(256)]-0-[cell4(256)]-0-|",
         {"cell1.width == 256", "cell1.leading == super.leading", "cell2.width == 256",
          "cell2.leading == cell1.trailing", "cell3.width == 256", "cell3.leading == cell2.trailing",
          "cell4.width == 256", "cell4.leading == cell3.trailing", "super.trailing == cell4.trailing"}},
        {"V:[cell1(350)]-0-|", {"cell1.height == 350", "super.bottom == cell1.bottom"}},
        {"V:|-0-[cell]-0-|", {"cell.top == super.top", "super.bottom == cell.bottom"}},
        {"H:|-0-[cell]-0-|", {"cell.leading == super.leading", "super.trailing == cell.trailing"}},
        {"V:|-0-[buttonImageView]-0-|", {"buttonImageView.top == super.top", "super.bottom == buttonImageView.bottom"}},
        {"H:|-32-[label]-32-|", {"label.leading == super.leading + 32", "super.trailing == label.trailing + 32"}},
        {"H:|-32-[titleLabel]-32-|", {"titleLabel.leading == super.leading + 32", "super.trailing == titleLabel.trailing + 32"}},
        {"V:[titleLabel]-32-[label]", {"label.top == titleLabel.bottom + 32"}},
        {"H:|-40-[titleLabel]-40-|", {"titleLabel.leading == super.leading + 40", "super.trailing == titleLabel.trailing + 40"}},
        {"H:|-40-[bodyLabel]-40-|", {"bodyLabel.leading == super.leading + 40", "super.trailing == bodyLabel.trailing + 40"}},
        {QStringLiteral("V:|-%1-[titleLabel]-30-[bodyLabel]").arg(120),
         {"titleLabel.top == super.top + 120", "bodyLabel.top == titleLabel.bottom + 30"}},
        // The rest of the grammar.
        {"[a]-[b]", {"b.leading == a.trailing + 8"}},
        {"|-[a]-|", {"a.leading == super.leading + 20", "super.trailing == a.trailing + 20"}},
        {"H:[a][b]|", {"b.leading == a.trailing", "super.trailing == b.trailing"}},
        {"H:[a]-(>=8)-[b]", {"b.leading >= a.trailing + 8"}},
        {"H:[a]-(==8@750)-[b]", {"b.leading == a.trailing + 8 @750"}},
        {"H:[a]-(>=8,<=40@250)-[b]", {"b.leading >= a.trailing + 8", "b.leading <= a.trailing + 40 @250"}},
        {"V:[a(>=20)]", {"a.height >= 20"}},
        {"H:[a(>=20,<=100@500)]", {"a.width >= 20", "a.width <= 100 @500"}},
        {"H:[a(==b)]", {"a.width == b.width"}},
        {"V:[a(<=b@300)]", {"a.height <= b.height @300"}},
        {"H:[a(1.5)]-(-4)-[b]", {"a.width == 1.5", "b.leading == a.trailing - 4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.format), c.constraints) << qPrintable(c.format);
}

TEST_F(VisualFormatTest, MetricsStandForNumbersAndPriorities)
{
    // Names are looked up wherever a number may stand: pad serves as a spacing and as the bound of
    // an inequality, side as a width, and low as a priority after @.
    const VisualFormatMetrics metrics{{"pad", 12}, {"side", 64}, {"low", 250}};
    EXPECT_EQ(describe("H:|-pad-[a(side@low)]-(>=pad@low)-[b]", {}, metrics),
              (QStringList{"a.width == 64 @250", "a.leading == super.leading + 12", "b.leading >= a.trailing + 12 @250"}));
}

TEST_F(VisualFormatTest, AlignAllOptionsTieEveryViewToTheFirst)
{
    // The alignment rules follow the spacing rules, and c is tied to a rather than to its
    // neighbour b.
    EXPECT_EQ(describe("H:[a]-[b]-[c]", VisualFormatOption::AlignAllBaseline),
              (QStringList{"b.leading == a.trailing + 8", "c.leading == b.trailing + 8", "b.baseline == a.baseline",
                           "c.baseline == a.baseline"}));
    // Two options combined give one rule per option for b, left before centerX.
    EXPECT_EQ(describe("V:[a][b]", VisualFormatOption::AlignAllLeft | VisualFormatOption::AlignAllCenterX),
              (QStringList{"b.top == a.bottom", "b.left == a.left", "b.centerX == a.centerX"}));
    // One view has nothing to align with, so an option of the other axis does no harm.
    EXPECT_EQ(describe("H:|-40-[titleLabel]-40-|", VisualFormatOption::AlignAllBaseline).size(), 2);
}

TEST_F(VisualFormatTest, MalformedStringsAreRefusedWithTheirPosition)
{
    struct Case {
        QString format;
        // Zero-based offset into the format, prefix included. A missing piece at the end is
        // reported at the length of the string, as with "H:|-[a" and 6.
        int position;
        QString reason;
        // Stays empty except in the two rows about alignment, whose error concerns the format as a
        // whole and is reported at 0.
        VisualFormatOptions options = {};
    };
    // The position marks the place where parsing could not go on. In "H:[a]-8[b]" the 8 stands at
    // 6 and the bracket found instead of '-' at 7; in "H:[a(==10@2000)]" the priority begins at
    // 10, just after the @. An unknown view is reported at its name, but a view with an unsuitable
    // superview at its opening bracket. An unknown prefix such as "X:" is not skipped, hence
    // position 0.
    const QList<Case> cases = {
        {"", 0, "expected a view"},
        {"H:", 2, "expected a view"},
        {"X:[a]", 0, "expected a view"},
        {"H:|-[a", 6, "expected ']'"},
        {"H:[unknown]", 3, "unknown view name 'unknown'"},
        {"H:[a]-(>=gap)-[b]", 9, "unknown metric or view name 'gap'"},
        {"H:[a]-", 6, "expected a view or | after the connection"},
        {"H:[a]-8[b]", 7, "expected '-' after the spacing"},
        {"H:[a(]", 5, "expected a number or a metric name"},
        {"H:[a(20]", 7, "expected ',' or ')'"},
        {"H:|[a]|x", 7, "expected the end of the format after the superview"},
        {"H:[a(==10@2000)]", 10, "priority must lie between 1 and 1000"},
        {"H:[a]-(==b)-[c]", 9, "a spacing cannot refer to view 'b'"},
        {"H:|-[orphan]", 4, "view 'orphan' has no superview"},
        {"H:[a][deep]|", 5, "views of the format do not share a superview"},
        {"V:[a][b]", 0, "align-all baseline is not allowed in a vertical format", VisualFormatOption::AlignAllBaseline},
        {"H:[a][b]", 0, "align-all left is not allowed in a horizontal format", VisualFormatOption::AlignAllLeft},
    };
    for (const Case& c : cases) {
        const VisualFormatResult result = parseVisualFormat(c.format, c.options, {}, views);
        // An ASSERT, because the lines below dereference the error.
        ASSERT_TRUE(result.error.has_value()) << qPrintable(c.format);
        // Rules parsed before the error must not be handed out, for instance those for a in
        // "H:[a][deep]|".
        EXPECT_TRUE(result.constraints.isEmpty());
        EXPECT_EQ(result.error->position, c.position) << qPrintable(c.format);
        EXPECT_EQ(result.error->reason, c.reason) << qPrintable(c.format);
        EXPECT_TRUE(result.error->message().contains(u'"' + c.format + u'"')) << qPrintable(result.error->message());
    }
}

TEST_F(VisualFormatTest, EngineAddsNothingForARefusedStringAndLogsWhy)
{
    SystemLog::Capture log;
    // The part up to the second spacing is valid and would give a rule for a, so the empty lists
    // below show that a string is added whole or not at all. The unknown name begins at 13, after
    // the bracket at 12.
    const auto added = engine.addConstraintsWithVisualFormat("H:|-0-[a]-0-[nobody]", {}, {}, views);
    ASSERT_FALSE(added.ok());
    EXPECT_TRUE(added.constraints.isEmpty());
    EXPECT_TRUE(engine.constraintsOf(views["a"]).isEmpty());
    EXPECT_EQ(log.lines(), QStringList{
        "Unable to parse constraint format: unknown view name 'nobody' at position 13 in \"H:|-0-[a]-0-[nobody]\""});
}

} // namespace
