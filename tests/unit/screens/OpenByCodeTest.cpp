#include "ScreensFixture.h"

#include "app/FragranceCard.h"
#include "app/OlvyAppDelegate.h"
#include "platform/ui/AlertView.h"
#include "screens/OlvyFragrancesResultsViewController.h"
#include "screens/OlvyHomeViewController.h"
#include "screens/OlvyIntroViewController.h"

#include <sqlite3.h>

namespace olvy {
namespace {

using test::settle;

// Stands in for the details and not-stocked screens: records the fragrance it was opened for.
class OpenedScreen : public ViewController, public FragranceDestination {
public:
    explicit OpenedScreen(QString scene) : scene(std::move(scene)) {}
    void setFragrance(const Fragrance& given) override { fragrance = given; }
    QString scene;
    // Empty until setFragrance() is called, so a test can tell a screen that was merely shown from
    // one that was given its fragrance.
    std::optional<Fragrance> fragrance;
};

class OpenByCodeTest : public test::ScreensTest {
public:
    OpenByCodeTest()
    {
        // Every fixture fragrance gets a code of its own; two share "872", three "8710".
        sqlite3* db = nullptr;
        const QByteArray path = QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")).toUtf8();
        // The checks here are EXPECT because googletest's ASSERT macros return from the function,
        // which a constructor does not allow.
        EXPECT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
        // The case has no else, so a row with an id outside 1 to 6 would get a null code.
        EXPECT_EQ(sqlite3_exec(db,
                      "update fragrance set external_product_id = case id when 1 then '8710000000011' "
                      "when 2 then '8710000000028' when 3 then '8710000000035' when 4 then 'AB12-X' "
                      "when 5 then '8720000000051' when 6 then '8720000000068' end",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        // The factory runs long after this loop has ended, so it captures its own copy of the
        // scene name.
        for (const QString& scene : {scenes::kFragranceDetails, scenes::kNotStocked})
            Storyboard::named(scenes::kStoryboard).addScene(scene, [scene] { return new OpenedScreen(scene); });
    }
    ~OpenByCodeTest() override
    {
        for (AlertView* alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0);
        Storyboard::named(scenes::kStoryboard).clear();
    }

    // A customer three screens deep (intro, home, search), then the till's address arrives.
    NavigationController* openFromSearch(const QString& url)
    {
        // start() leaves the intro at the bottom of the stack; the two pushes below make it three
        // deep. Loops call this once per case, so each case begins from the same stack.
        NavigationController* navigation = start();
        Storyboard& storyboard = Storyboard::named(scenes::kStoryboard);
        navigation->pushViewController(storyboard.instantiateViewControllerWithIdentifier(scenes::kHome), false);
        navigation->pushViewController(storyboard.instantiateViewControllerWithIdentifier(scenes::kSearch), false);
        settle();
        // A case may leave its alert unanswered. Dismissing it here means that alerts counted
        // afterwards come from this address.
        for (AlertView* alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0);
        delegate.setWindow(window.get());
        // True is expected even for an address with no code or an unknown one: the result says the
        // address was handled, not that a fragrance was found.
        EXPECT_TRUE(delegate.handleOpenURL(QUrl(url)));
        settle();
        return navigation;
    }

    // Shared by all cases of a looping test, so anything it remembers carries over from one case
    // to the next.
    OlvyAppDelegate delegate;
};

TEST_F(OpenByCodeTest, OneMatchOpensItsScreenOverTheHomeScreen)
{
    // Codes match by their beginning: "ab12" finds 'AB12-X'. "8720000000051=till-7" is cut at the
    // second "=" and finds fragrance 5, and the parameter may be called sku as well as code.
    const struct {
        const char* url;
        const char* scene;
        const char* name;
    } cases[] = {
        {"olvy:open?code=8710000000028", "fragrance_detail_view", "Rosewood Noir"},
        {"olvy:open?code=8710000000035", "not_stocked", "Rosa Antica"},
        // Letters in either case; a second "=" or a till's further parameters end the code.
        {"olvy:open?code=ab12", "fragrance_detail_view", "Orchid Atelier"},
        {"olvy:open?sku=8720000000051=till-7", "fragrance_detail_view", "Blood Orange Tango"},
        {"olvy:open?code=8710000000028&store=12", "fragrance_detail_view", "Rosewood Noir"},
    };
    for (const auto& c : cases) {
        NavigationController* navigation = openFromSearch(QString::fromUtf8(c.url));
        const QList<ViewController*> stack = navigation->viewControllers();
        // The stack had three screens before the address too, so the size alone proves little; the
        // checks on positions 1 and 2 show that search made way for the opened screen.
        ASSERT_EQ(stack.size(), 3) << c.url;
        EXPECT_TRUE(qobject_cast<OlvyHomeViewController*>(stack.at(1))) << c.url;
        // OpenedScreen has no Q_OBJECT macro, so qobject_cast cannot be used for it.
        auto* opened = dynamic_cast<OpenedScreen*>(stack.at(2));
        ASSERT_TRUE(opened && opened->fragrance) << c.url;
        EXPECT_EQ(opened->scene, QString::fromUtf8(c.scene)) << c.url;
        EXPECT_EQ(opened->fragrance->name, QString::fromUtf8(c.name)) << c.url;
        EXPECT_TRUE(AlertView::visibleAlerts().isEmpty()) << c.url;
    }
}

TEST_F(OpenByCodeTest, SeveralMatchesListByNameInTheUserLanguage)
{
    const struct {
        const char* language;
        const char* code;
        // Names are in expected order. In French, Rosewood Noir becomes "Bois de rose noir" and
        // moves from last to first, so sorting by the English name would fail here.
        QStringList names;
        const char* heading;
    } cases[] = {
        {"en", "8710", {"Rosa Antica", "Rose Absolue", "Rosewood Noir"}, "3 fragrances for code 8710…"},
        {"fr", "8710", {"Bois de rose noir", "Rosa antica", "Rose absolue"}, "3 parfums pour le code 8710…"},
        {"de", "872", {"Amber Road", "Blood Orange Tango"}, "2 Düfte für den Code 872…"},
    };
    for (const auto& c : cases) {
        setLanguage(QString::fromUtf8(c.language));
        NavigationController* navigation = openFromSearch(QStringLiteral("olvy:open?code=%1").arg(QString::fromUtf8(c.code)));
        ASSERT_EQ(navigation->viewControllers().size(), 3) << c.language;
        EXPECT_TRUE(qobject_cast<OlvyHomeViewController*>(navigation->viewControllers().at(1)));
        auto* list = qobject_cast<OlvyFragrancesResultsViewController*>(navigation->topViewController());
        ASSERT_TRUE(list) << c.language;
        EXPECT_EQ(test::names(list->fragrances), c.names) << c.language;
        // The heading above the cards says why the code opened a list.
        EXPECT_EQ(list->title(), QString::fromUtf8(c.heading));
        EXPECT_EQ(list->fragrancesCollectionView->numberOfItemsInSection(1), c.names.size());
    }
}

TEST_F(OpenByCodeTest, NoCodeReturnsToTheFirstScreenAndNoMatchSaysSo)
{
    // The first three addresses carry no code, so they go back silently. "%25" decodes to "%":
    // taken as a wildcard, "87%" would match five fixture codes and "_710" three, opening a list
    // instead of the alert.
    const struct {
        const char* url;
        bool alert;
    } cases[] = {
        {"olvy:open?code=", false},
        {"olvy:open?code8710", false},
        {"olvy:open", false},
        {"olvy:open?code=9999", true},
        // A LIKE wildcard in the code is a character like any other.
        {"olvy:open?code=87%25", true},
        {"olvy:open?code=_710", true},
    };
    for (const auto& c : cases) {
        NavigationController* navigation = openFromSearch(QString::fromUtf8(c.url));
        ASSERT_EQ(navigation->viewControllers().size(), 1) << c.url;
        EXPECT_TRUE(qobject_cast<OlvyIntroViewController*>(navigation->topViewController())) << c.url;
        const QList<AlertView*> alerts = AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), c.alert ? 1 : 0) << c.url;
        // Without an alert the list is empty, and first() must not be called on it.
        if (!c.alert)
            continue;
        EXPECT_EQ(alerts.first()->title(), QStringLiteral("No Matching Fragrance"));
        EXPECT_EQ(alerts.first()->message(),
            QStringLiteral("Unfortunately we were unable to find the matching fragrance, why not try our search?"));
        EXPECT_EQ(alerts.first()->buttonTitles(), QStringList{QStringLiteral("OK")});
    }
}

TEST_F(OpenByCodeTest, OneNoMatchAlertForCodesInARowAndNoneOverWhatACodeOpens)
{
    // openFromSearch() is not used here because it dismisses visible alerts, which would hide one
    // stacking on another.
    NavigationController* navigation = start();
    delegate.setWindow(window.get());
    // Two unknown codes in a row, the second before the first alert is answered: one alert.
    delegate.handleScannedCode(QStringLiteral("0000000000000"));
    settle();
    const QList<AlertView*> first = AlertView::visibleAlerts();
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(delegate.handleOpenURL(QUrl(QStringLiteral("olvy:open?code=9999"))));
    settle();
    // Compares pointers, so replacing the first alert with a new one would fail as well as adding
    // a second.
    EXPECT_EQ(AlertView::visibleAlerts(), first) << "the first alert stays, nothing stacks over it";
    EXPECT_EQ(navigation->viewControllers().size(), 1);

    // A known code opens its fragrance with no alert left over it.
    delegate.handleScannedCode(QStringLiteral("8710000000028"));
    settle();
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    auto* opened = dynamic_cast<OpenedScreen*>(navigation->topViewController());
    ASSERT_TRUE(opened && opened->fragrance);
    EXPECT_EQ(opened->fragrance->name, QStringLiteral("Rosewood Noir"));

    // Once answered, the next unknown code has an alert of its own again.
    delegate.handleScannedCode(QStringLiteral("0000000000000"));
    settle();
    // The same code was already refused above, so this also shows that a repeated code is not
    // silenced once its alert has gone.
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0);
    delegate.handleScannedCode(QStringLiteral("1111111111111"));
    settle();
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1);
}

TEST_F(OpenByCodeTest, TheAlertSpeaksTheUserLanguage)
{
    const struct {
        const char* language;
        const char* title;
    } cases[] = {{"fr", "Aucun parfum correspondant"}, {"nl", "Geen overeenkomende geur"}, {"de", "Kein passender Duft"}};
    for (const auto& c : cases) {
        setLanguage(QString::fromUtf8(c.language));
        openFromSearch(QStringLiteral("olvy:open?code=0000"));
        const QList<AlertView*> alerts = AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1) << c.language;
        EXPECT_EQ(alerts.first()->title(), QString::fromUtf8(c.title));
        // The message is not compared in full; this only rules out a text key shown in place of
        // the translation.
        EXPECT_FALSE(alerts.first()->message().startsWith(QLatin1String("no_matching")));
        alerts.first()->dismissWithClickedButtonIndex(0);
    }
}

TEST_F(OpenByCodeTest, AScannedCodeOpensLikeAnAddress)
{
    NavigationController* navigation = start();
    delegate.setWindow(window.get());
    // Still on the first screen: the home screen is put under the opened fragrance.
    delegate.handleScannedCode(QStringLiteral("8710000000011"));
    settle();
    // Grows from one screen to three, whereas openFromSearch() already had a home screen in place.
    // The full code matches one fragrance although its first digits, 8710, are shared by three.
    ASSERT_EQ(navigation->viewControllers().size(), 3);
    EXPECT_TRUE(qobject_cast<OlvyHomeViewController*>(navigation->viewControllers().at(1)));
    auto* opened = dynamic_cast<OpenedScreen*>(navigation->topViewController());
    ASSERT_TRUE(opened && opened->fragrance);
    EXPECT_EQ(opened->fragrance->name, QStringLiteral("Rose Absolue"));
}

} // namespace
} // namespace olvy
