#include "../ui/FinderAutomation.h"

#include <QRectF>
#include <QSet>

namespace olvy {
namespace {

// One step of a customer's way from the home screen to a screen.
struct Step {
    enum class Kind { TapImage, TapClass, TapText, TapName, Type } kind;
    QString value;
};

// The way to every screen of the storyboard, from the home screen. A scene added to the
// storyboard without a way here fails the check until one is written.
struct Route {
    const char* scene;
    QList<Step> steps;
};

const QList<Route>& routes()
{
    using K = Step::Kind;
    static const QList<Route> all{
        {"search", {{K::TapImage, QStringLiteral("home_match")}, {K::Type, QStringLiteral("ro")}}},
        {"fragrance_results",
            {{K::TapImage, QStringLiteral("home_scent")}, {K::Type, QStringLiteral("ro")},
                {K::TapClass, QStringLiteral("OlvySearchResultTableViewCell")}}},
        {"style", {{K::TapImage, QStringLiteral("home_style")}}},
        {"style_fragrances", {{K::TapImage, QStringLiteral("home_style")}, {K::TapClass, QStringLiteral("OlvyStyleCell")}}},
        {"wheel", {{K::TapImage, QStringLiteral("home_explore")}}},
        {"fragrance_detail_view",
            {{K::TapImage, QStringLiteral("home_match")}, {K::Type, QStringLiteral("Blue Hour")},
                {K::TapText, QStringLiteral("Blue Hour Regatta")}}},
        // The share popover over the details screen.
        {"fragrance_detail_view",
            {{K::TapImage, QStringLiteral("home_match")}, {K::Type, QStringLiteral("Blue Hour")},
                {K::TapText, QStringLiteral("Blue Hour Regatta")}, {K::TapName, QStringLiteral("shareButton")}}},
        {"pyramid",
            {{K::TapImage, QStringLiteral("home_match")}, {K::Type, QStringLiteral("Blue Hour")},
                {K::TapText, QStringLiteral("Blue Hour Regatta")}, {K::TapName, QStringLiteral("fragranceNameLabel")}}},
        {"not_stocked",
            {{K::TapImage, QStringLiteral("home_match")}, {K::Type, QStringLiteral("grapefruit riv")},
                {K::TapText, QStringLiteral("Grapefruit Riviera")}}},
    };
    return all;
}

// The views a customer must be able to see whole: texts, cells and scroll views.
bool mustBeSeenWhole(const QJsonObject& node)
{
    return !node.value(QStringLiteral("text")).toString().isEmpty() || node.value(QStringLiteral("scrolls")).toBool()
        || node.value(QStringLiteral("class")).toString().endsWith(QLatin1String("Cell"));
}

// Collects the shown views that lie outside what can be seen, and buttons too small to tap. `visible` is the canvas cut by the
// enclosing scroll views; inside a scroll view that is at its end, what lies before the visible
// area was scrolled past and only the far edges count.
void collectUnseen(const QJsonObject& node, const QRectF& visible, bool scrolledPast, QStringList& unseen)
{
    if (node.value(QStringLiteral("hidden")).toBool())
        return;
    const QRectF frame = frameOf(node);
    constexpr qreal kRounding = 0.5;
    if (!frame.isEmpty() && mustBeSeenWhole(node)) {
        const QRectF allowed = visible.adjusted(-kRounding, -kRounding, kRounding, kRounding);
        const bool seen = scrolledPast ? frame.right() <= allowed.right() && frame.bottom() <= allowed.bottom()
                                       : allowed.contains(frame);
        if (!seen) {
            unseen.append(QStringLiteral("%1 \"%2\" at (%3, %4, %5 x %6) outside (%7, %8, %9 x %10)")
                              .arg(node.value(QStringLiteral("class")).toString(), node.value(QStringLiteral("text")).toString())
                              .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                              .arg(visible.x()).arg(visible.y()).arg(visible.width()).arg(visible.height()));
        }
    }
    // Whatever takes taps, a button or a view with a recogniser, is at least a fingertip square;
    // the share popover's two choices split its given 123 x 76 and are the whole width wide.
    constexpr qreal kFingertip = 44;
    const QString viewClass = node.value(QStringLiteral("class")).toString();
    const QString name = node.value(QStringLiteral("name")).toString();
    const bool sizedByThePopover = (name == QLatin1String("emailButton") || name == QLatin1String("printButton"))
        && frame.size() == QSizeF(123, 38);
    if ((viewClass == QLatin1String("Button") || node.value(QStringLiteral("gestures")).toBool()) && !sizedByThePopover
        && (frame.width() < kFingertip || frame.height() < kFingertip)) {
        unseen.append(QStringLiteral("%1 %2 \"%3\" (%4) only %5 x %6 points")
                          .arg(viewClass, node.value(QStringLiteral("name")).toString(), node.value(QStringLiteral("text")).toString(),
                              node.value(QStringLiteral("image")).toString())
                          .arg(frame.width()).arg(frame.height()));
    }
    const bool scrolls = node.value(QStringLiteral("scrolls")).toBool();
    const QRectF inside = scrolls ? visible.intersected(frame) : visible;
    for (const QJsonValue child : node.value(QStringLiteral("children")).toArray())
        collectUnseen(child.toObject(), inside, scrolledPast || scrolls, unseen);
}

class ScreenFitTest : public FinderAutomationTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Scrolls every list to its end and lists what still cannot be seen (or tapped) on the shown screen.
    QStringList unseenViews()
    {
        if (!ok(QStringLiteral("scroll-to-end")) || !ok(QStringLiteral("idle")))
            return {QStringLiteral("the screen did not settle")};
        QStringList unseen;
        collectUnseen(send(QStringLiteral("tree")).value(QStringLiteral("tree")).toObject(), QRectF(0, 0, 1024, 768), false, unseen);
        return unseen;
    }
    QString shownScene() { return send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(); }
    bool run(const Step& step)
    {
        switch (step.kind) {
        case Step::Kind::TapImage:
            return tap(has("image", step.value));
        case Step::Kind::TapClass:
            return tap(has("class", step.value));
        case Step::Kind::TapText:
            return tap(has("text", step.value));
        case Step::Kind::TapName:
            return tap(has("name", step.value));
        case Step::Kind::Type:
            return ok(QStringLiteral("type ") + step.value) && ok(QStringLiteral("idle"));
        }
        return false;
    }
    // Checks the shown screen and remembers that `scene` was checked.
    void checkShown(const QString& scene)
    {
        ASSERT_EQ(shownScene(), scene);
        const QStringList unseen = unseenViews();
        EXPECT_TRUE(unseen.isEmpty()) << scene.toStdString() << " in " << GetParam() << ":\n  "
                                      << unseen.join(QStringLiteral("\n  ")).toStdString();
        checked.insert(scene);
    }

    QSet<QString> checked;
};

// The intro's language buttons.
int languageTag(const QString& language)
{
    return QStringList{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("nl")}.indexOf(language) + 101;
}

TEST_P(ScreenFitTest, EveryScreenShowsAllItsViewsOnceScrolledToTheEnd)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    const QString language = QString::fromLatin1(GetParam());
    ASSERT_TRUE(tap(has("tag", QString::number(languageTag(language)))));
    checkShown(QStringLiteral("intro"));

    ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    checkShown(QStringLiteral("home"));

    for (const Route& route : routes()) {
        SCOPED_TRACE(route.scene);
        for (const Step& step : route.steps)
            ASSERT_TRUE(run(step)) << "step " << step.value.toStdString();
        checkShown(QString::fromLatin1(route.scene));
        // Home again; a first tap may only close a popover.
        for (int attempt = 0; attempt < 2 && shownScene() != QLatin1String("home"); ++attempt)
            ASSERT_TRUE(tap(has("image", QStringLiteral("button_home"))));
        ASSERT_EQ(shownScene(), QStringLiteral("home"));
    }

    const QJsonArray scenes = send(QStringLiteral("scenes")).value(QStringLiteral("scenes")).toArray();
    ASSERT_FALSE(scenes.isEmpty());
    for (const QJsonValue scene : scenes)
        EXPECT_TRUE(checked.contains(scene.toString())) << "no way to the scene " << scene.toString().toStdString() << " in the fit check";
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenFitTest, ::testing::Values("en", "fr", "de", "nl"));

} // namespace
} // namespace olvy
