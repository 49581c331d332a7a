/*
 * Builds the items and constraints of two screens in an engine supplied by the caller, without
 * laying them out; frames exist only after the caller passes the returned root to layout(). The
 * name-to-item map serves twice: the format strings look their views up in it, and callers use it
 * afterwards to find frames. An item therefore has to be in the map before a format mentions it.
 */
#include "DemoScreens.h"

#include <cmath>

namespace olvy::test {

namespace {

constexpr double kCharacterWidth = 10.0;
constexpr double kLineHeight = 20.0;
constexpr double kBaselineFromLineTop = 15.0;

// The empty braces mean that no named metrics are passed, so distances and sizes stand as numbers
// in the format itself.
void addFormat(LayoutEngine& engine, const QString& format, const DemoScreen& screen,
               VisualFormatOptions options = VisualFormatOption::None)
{
    engine.addConstraintsWithVisualFormat(format, options, {}, screen.items);
}

} // namespace

double demoTextWidth(const QString& text) { return text.size() * kCharacterWidth; }

LayoutItem* addDemoLabel(LayoutEngine& engine, LayoutItem* superview, const QString& name, const QString& text,
                         bool wraps)
{
    LayoutItem* label = engine.createItem(superview, name);
    const double width = demoTextWidth(text);
    label->setIntrinsicSize({width, kLineHeight});
    // Measured from the bottom, the baseline is 20 - 15 = 5 points up, which keeps it on the last
    // line when a wrapping label grows.
    label->setBaselineOffsetFromBottom(kLineHeight - kBaselineFromLineTop);
    if (wraps) {
        // The width is captured by value because the engine calls this function during later
        // layouts, long after this call has returned.
        label->setHeightForWidth([width](double available) {
            // For example, 600 points of text in 320 gives 1.875 and so 2 lines. The small
            // subtraction keeps rounding noise in an exact fit, such as 1000 in 500, from adding a
            // third line. Empty text still takes one line, and a width of zero or less gives one
            // line without a division.
            const double lines = available > 0 ? std::max(1.0, std::ceil(width / available - 1e-9)) : 1.0;
            return lines * kLineHeight;
        });
    }
    return label;
}

DemoScreen buildNotStockedRow(LayoutEngine& engine)
{
    DemoScreen screen;
    screen.root = engine.createItem(nullptr, QStringLiteral("view"));
    for (const char* name : {"cell1", "cell2", "cell3", "cell4"})
        screen.items.insert(QString::fromLatin1(name), engine.createItem(screen.root, QString::fromLatin1(name)));
    const VisualFormatOptions baseline = VisualFormatOption::AlignAllBaseline;
    // Four cards of 256 with no gaps need exactly 1024 points between the two edges, so these
    // required widths agree only with a root of that width.
    addFormat(engine, QStringLiteral("H:|-0-[cell1(256)]-0-[cell2(256)]-0-[cell3(256)]-0-[cell4(256)]-0-|"), screen,
              baseline);
    // Only the bottom is pinned: on a view 768 high the top follows as 768 - 350 = 418.
    for (const char* name : {"cell1", "cell2", "cell3", "cell4"})
        addFormat(engine, QStringLiteral("V:[%1(350)]-0-|").arg(QString::fromLatin1(name)), screen);
    return screen;
}

DemoScreen buildDetailsUpperHalf(LayoutEngine& engine, const QString& story)
{
    using A = LayoutAttribute;
    using R = LayoutRelation;
    DemoScreen screen;
    screen.root = engine.createItem(nullptr, QStringLiteral("contentScrollView"));
    // The scrolling content: pinned at the scroll view's origin, as large as its rules make it.
    LayoutItem* content = engine.createItem(screen.root, QStringLiteral("content"));
    // A reference and not a copy, so that each insertion is at once visible to addFormat(), which
    // reads the map through screen.
    auto& items = screen.items;
    items.insert(QStringLiteral("content"), content);
    items.insert(QStringLiteral("fragranceNameLabel"),
                 addDemoLabel(engine, content, QStringLiteral("fragranceNameLabel"), QStringLiteral("Eau de Minuit"), true));
    items.insert(QStringLiteral("thingsLabel"),
                 addDemoLabel(engine, content, QStringLiteral("thingsLabel"),
                              QStringLiteral("Maison \u2022 2014 \u2022 Woody \u2022 Cedar"), false));
    LayoutItem* gender = engine.createItem(content, QStringLiteral("genderImageView"));
    // No baseline is set, so the bottom edge serves as one when the image is aligned with text.
    gender->setIntrinsicSize({18, 18});
    items.insert(QStringLiteral("genderImageView"), gender);
    items.insert(QStringLiteral("detailsLabel"), addDemoLabel(engine, content, QStringLiteral("detailsLabel"), story, true));
    LayoutItem* picture = engine.createItem(content, QStringLiteral("fragranceImageView"));
    items.insert(QStringLiteral("fragranceImageView"), picture);
    LayoutItem* toggle = engine.createItem(content, QStringLiteral("pyramidHolderView"));
    items.insert(QStringLiteral("pyramidHolderView"), toggle);
    // The icon and the toggle label are children of the holder, so the bars in their formats mean
    // the holder's edges, and its size comes from them.
    LayoutItem* icon = engine.createItem(toggle, QStringLiteral("icon"));
    items.insert(QStringLiteral("icon"), icon);
    items.insert(QStringLiteral("toggleLabel"),
                 addDemoLabel(engine, toggle, QStringLiteral("toggleLabel"), QStringLiteral("VIEW PYRAMID"), false));
    items.insert(QStringLiteral("similarLabel"),
                 addDemoLabel(engine, content, QStringLiteral("similarLabel"), QStringLiteral("SIMILAR FRAGRANCES"), false));

    const VisualFormatOptions baseline = VisualFormatOption::AlignAllBaseline;
    engine.addConstraint(LayoutConstraint::make(content, A::Left, R::Equal, screen.root, A::Left));
    engine.addConstraint(LayoutConstraint::make(content, A::Top, R::Equal, screen.root, A::Top));
    addFormat(engine, QStringLiteral("V:|-40-[fragranceNameLabel(>=20)]"), screen);
    // Both edges are the content's, so this row also fixes the content's width: 80 + 500 + 80 +
    // 250 + 30 = 940.
    addFormat(engine, QStringLiteral("H:|-80-[fragranceNameLabel(500)]-80-[fragranceImageView(250)]-30-|"), screen);
    addFormat(engine, QStringLiteral("V:[fragranceImageView(360)]"), screen);
    engine.addConstraint(LayoutConstraint::make(picture, A::Top, R::Equal, items[QStringLiteral("fragranceNameLabel")], A::Top));
    addFormat(engine, QStringLiteral("V:[fragranceNameLabel]-16-[thingsLabel(>=20)]"), screen);
    engine.addConstraint(LayoutConstraint::make(items[QStringLiteral("thingsLabel")], A::CenterX, R::Equal,
                                                items[QStringLiteral("fragranceNameLabel")], A::CenterX));
    addFormat(engine, QStringLiteral("H:[thingsLabel]-16-[genderImageView]"), screen, baseline);
    addFormat(engine, QStringLiteral("V:[thingsLabel]-16-[detailsLabel(>=20)]"), screen);
    addFormat(engine, QStringLiteral("H:|-80-[detailsLabel(500)]"), screen, baseline);
    // The left column is one chain with 16-point gaps. With one-line labels the tops are 40, 76,
    // 112 and 148, and a longer story moves only the toggle below it.
    addFormat(engine, QStringLiteral("V:[detailsLabel]-16-[pyramidHolderView]"), screen);
    engine.addConstraint(LayoutConstraint::make(toggle, A::CenterX, R::Equal, items[QStringLiteral("detailsLabel")], A::CenterX));
    addFormat(engine, QStringLiteral("H:|-8-[icon(39)]-8-[toggleLabel]-8-|"), screen);
    addFormat(engine, QStringLiteral("V:|-0-[icon(38)]-0-|"), screen);
    engine.addConstraint(LayoutConstraint::make(items[QStringLiteral("toggleLabel")], A::CenterY, R::Equal, icon, A::CenterY));
    // This label hangs from the picture and not from the story, at 40 + 360 + 80 = 480. It also
    // closes the content's height: 480 + 20 + 16 = 516.
    addFormat(engine, QStringLiteral("V:[fragranceImageView]-80-[similarLabel]-16-|"), screen);
    engine.addConstraint(LayoutConstraint::make(items[QStringLiteral("similarLabel")], A::CenterX, R::Equal, content, A::CenterX));
    return screen;
}

} // namespace olvy::test
