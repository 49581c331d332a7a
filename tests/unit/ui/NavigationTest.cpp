/*
 * Drives a NavigationController inside a real Window and checks what comes of pushes, pops, taps,
 * segues and changes to the bar. The fixture puts a stack with one screen, "one", in the window; a
 * test then changes the stack, calls test::settle() and reads the stack, the views and the bar.
 * JournalScreen instances write their callbacks into one list owned by the fixture, so the order
 * of steps across screens can be checked as plain text. The storyboard fixture builds on the first
 * one and swaps in a stack made from named scenes.
 */
#include "UiTestSupport.h"

#include "platform/analytics/Analytics.h"
#include "platform/analytics/Hit.h"
#include "platform/analytics/Outbox.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/TrackedViewController.h"
#include "TestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace olvy {
namespace {

// A screen that records its steps in a shared journal.
class JournalScreen : public ViewController {
public:
    // The journal is borrowed and written to from callbacks, so it has to outlive the screen.
    JournalScreen(QString name, QStringList* journal)
        : m_name(std::move(name)), m_journal(journal)
    {
        // Reads the member because the parameter has already been moved from. Title and journal
        // prefix are thus the same text.
        setTitle(m_name);
    }
    void viewDidLoad() override { m_journal->append(m_name + QStringLiteral(" load")); }
    void viewWillAppear(bool) override
    {
        m_journal->append(m_name + QStringLiteral(" appear"));
        // As the base screen does: the back item is rebuilt on every appearance, in the current language.
        if (backTitle)
            navigationItem()->setBackBarButtonItem(new BarButtonItem(*backTitle));
    }
    // Writes for example "home prepare show_details -> details from sender". The ending is left
    // off for a null sender, and an empty identifier leaves two spaces before the arrow. The
    // destination's title can be read this early because the constructor sets it, before any view
    // is loaded.
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override
    {
        m_journal->append(m_name + QStringLiteral(" prepare ") + segue.identifier() + QStringLiteral(" -> ")
            + segue.destinationViewController()->title() + (sender ? QStringLiteral(" from sender") : QStringLiteral("")));
    }
    // Points at the caller's string instead of copying it, so a later change of language reaches
    // screens that already exist. While it is null the screen sets no back item.
    const QString* backTitle = nullptr;

private:
    QString m_name;
    QStringList* m_journal;
};

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::application();
        window = std::make_unique<Window>();
        navigation = new NavigationController(screen(QStringLiteral("one")));
        window->setRootViewController(navigation);
        test::settle();
    }
    // Every screen made here shares the fixture's journal and language. The tests hand the result
    // to a stack and do not delete it themselves.
    JournalScreen* screen(const QString& name)
    {
        auto* created = new JournalScreen(name, &journal);
        created->backTitle = &language;
        return created;
    }
    // A hidden button gives an empty string whatever title it still holds, so comparing with
    // QString() asks whether there is a back button at all.
    QString shownBackTitle() const
    {
        Button* back = navigation->navigationBar()->backButton();
        return back->isHidden() ? QString() : back->title();
    }

    // Screens hold pointers to this string and to the journal. Both are declared before the window
    // because members are destroyed in reverse order: screens that go down with the window can
    // still reach them.
    QString language = QStringLiteral("Back");
    QStringList journal;
    std::unique_ptr<Window> window;
    // Not owned here. StoryboardTest points it at its own stack, so the helpers above work there
    // too.
    NavigationController* navigation = nullptr;
};

TEST_F(NavigationTest, PushThreeScreensAndPopToTheFirst)
{
    // QPointer turns null when its object is deleted, which is how the test later sees that the
    // popped screens were freed.
    QPointer<ViewController> two = screen(QStringLiteral("two"));
    QPointer<ViewController> three = screen(QStringLiteral("three"));
    QPointer<ViewController> four = screen(QStringLiteral("four"));
    navigation->pushViewController(two, true);
    test::settle();
    navigation->pushViewController(three, true);
    test::settle();
    navigation->pushViewController(four, true);
    test::settle();
    // Screen "one" from SetUp plus the three pushed here.
    ASSERT_EQ(navigation->viewControllers().size(), 4);
    EXPECT_EQ(navigation->topViewController(), four);
    // Only the top screen's view is on screen once a push has finished.
    EXPECT_EQ(four->view()->superview()->subviews(), QList<View*>{four->view()});

    const QList<ViewController*> popped = navigation->popToRootViewControllerAnimated(true);
    // Popped screens come back in stack order, lowest first. This is compared before settling,
    // because the three QPointers are expected to be null afterwards and the list built from them
    // would no longer match.
    EXPECT_EQ(popped, (QList<ViewController*>{two, three, four}));
    test::settle();
    ASSERT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_EQ(navigation->topViewController()->title(), QStringLiteral("one"));
    EXPECT_TRUE(two.isNull() && three.isNull() && four.isNull()) << "popped screens are freed";
    // A visible bar costs the screen height only; the origin stays at 0, 0, just as it does with
    // the bar hidden.
    EXPECT_EQ(navigation->topViewController()->view()->frame(), QRectF(0, 0, 1024, 768 - NavigationBar::kHeight));

    // Loaded once, appeared every time: "one" appeared at start and again after the pop.
    EXPECT_EQ(journal.filter(QStringLiteral("one ")),
        (QStringList{QStringLiteral("one load"), QStringLiteral("one appear"), QStringLiteral("one appear")}));
    // Counts entries equal to the whole text, whereas filter also accepts entries that merely
    // contain it.
    EXPECT_EQ(journal.count(QStringLiteral("three load")), 1);
}

TEST_F(NavigationTest, PopToAGivenScreenLeavesItOnTop)
{
    ViewController* two = screen(QStringLiteral("two"));
    navigation->pushViewController(two, false);
    navigation->pushViewController(screen(QStringLiteral("three")), false);
    navigation->pushViewController(screen(QStringLiteral("four")), false);
    test::settle();
    // The stack is one, two, three, four; popping to "two" takes off the last two.
    EXPECT_EQ(navigation->popToViewController(two, true).size(), 2);
    test::settle();
    EXPECT_EQ(navigation->topViewController(), two);
    // The title comes from "one", the screen beneath the top, not from "two" itself.
    EXPECT_EQ(shownBackTitle(), QStringLiteral("Back"));
    // Popping to the top screen, or to one not on the stack, changes nothing.
    EXPECT_TRUE(navigation->popToViewController(two, true).isEmpty());
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

TEST_F(NavigationTest, BackTitleFollowsThePreviousScreenAndItsLanguage)
{
    navigation->pushViewController(screen(QStringLiteral("two")), false);
    test::settle();
    EXPECT_EQ(shownBackTitle(), QStringLiteral("Back"));

    // The language changes; screen one shows its new back title on its next appearance.
    language = QStringLiteral("Retour");
    // The back item was built with the old text when screen one last appeared, so changing the
    // string alone alters nothing on the bar.
    EXPECT_EQ(shownBackTitle(), QStringLiteral("Back"));
    // Brings screen one back, and its viewWillAppear builds a new back item from the changed
    // string.
    navigation->popViewControllerAnimated(false);
    test::settle();
    EXPECT_EQ(shownBackTitle(), QString()) << "the first screen has no back button";
    navigation->pushViewController(screen(QStringLiteral("two")), true);
    test::settle();
    EXPECT_EQ(shownBackTitle(), QStringLiteral("Retour"));

    // A screen without a back item lends its title to the back button.
    auto* plain = new ViewController;
    plain->setTitle(QStringLiteral("Plain"));
    navigation->pushViewController(plain, false);
    // A second screen is needed on top, since the bar shows the title of the one beneath.
    navigation->pushViewController(new ViewController, false);
    test::settle();
    EXPECT_EQ(shownBackTitle(), QStringLiteral("Plain"));
}

TEST_F(NavigationTest, BackButtonPopsAndTheBarHidesPerScreen)
{
    navigation->pushViewController(screen(QStringLiteral("two")), false);
    test::settle();
    // Layout has to be up to date before the button's position is read for the touch.
    window->layoutIfNeeded();
    Button* back = navigation->navigationBar()->backButton();
    // With a null target the point is converted to window coordinates, the ones dispatchTouch
    // takes.
    const QPointF centre = back->convertPointToView(back->bounds().center(), nullptr);
    window->dispatchTouch(Touch::Phase::Began, centre);
    window->dispatchTouch(Touch::Phase::Ended, centre);
    test::settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1);

    navigation->setNavigationBarHidden(true);
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    // The screen already on show grows by the height the bar gives up.
    EXPECT_EQ(navigation->topViewController()->view()->frame(), QRectF(0, 0, 1024, 768));
}

// A screen that notes the size its view had when its content was built.
class SizeAtLoadScreen : public ViewController {
public:
    void viewDidLoad() override { sizeAtLoad = view()->bounds().size(); }
    // Starts as an invalid size of -1 x -1, so a screen whose view never loaded cannot match an
    // expected size.
    QSizeF sizeAtLoad;
};

TEST_F(NavigationTest, ScreensAreBuiltInTheFrameTheyAreShownIn)
{
    // A pushed screen loses the bar's height only while the bar is shown. A presented one covers
    // the bar too, so it gets the full 768 even in the case where the bar is visible.
    const struct {
        bool barHidden;
        bool presented;
        QSizeF expected;
    } cases[] = {
        {false, false, QSizeF(1024, 768 - NavigationBar::kHeight)},
        {true, false, QSizeF(1024, 768)},
        {false, true, QSizeF(1024, 768)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar hidden " << c.barHidden << ", presented " << c.presented);
        // Set before the screen is shown, because the size is noted once, at load.
        navigation->setNavigationBarHidden(c.barHidden);
        auto* screen = new SizeAtLoadScreen;
        if (c.presented)
            navigation->topViewController()->presentViewController(screen, false);
        else
            navigation->pushViewController(screen, false);
        test::settle();
        // The first check catches a view built at one size and resized later; the second confirms
        // the size it ends up with.
        EXPECT_EQ(screen->sizeAtLoad, c.expected);
        EXPECT_EQ(screen->view()->bounds().size(), c.expected);
        // Each case is undone the way it was done, so the next one starts again from the single
        // root screen.
        if (c.presented)
            screen->dismissViewController(false);
        else
            navigation->popViewControllerAnimated(false);
        test::settle();
    }
}

TEST_F(NavigationTest, RightItemsRunFromTheRightEdgeWithFixedSpaces)
{
    auto* home = new Button;
    home->setFrame(QRectF(0, 0, 30, 30));
    auto* share = new Button;
    share->setFrame(QRectF(0, 0, 20, 30));
    auto* homeItem = new BarButtonItem(home);
    // The first item stands furthest right and later ones follow to its left, with the fixed space
    // as an item of its own between them.
    navigation->topViewController()->navigationItem()->setRightBarButtonItems(
        {homeItem, BarButtonItem::fixedSpace(40), new BarButtonItem(share)});
    window->layoutIfNeeded();
    const QRectF homeFrame = home->convertRectToView(home->bounds(), nullptr);
    const QRectF shareFrame = share->convertRectToView(share->bounds(), nullptr);
    // Home ends 16 points from the edge, at 1008. With its width of 30 it starts at 978, and after
    // the space of 40 share ends at 938.
    EXPECT_DOUBLE_EQ(homeFrame.right(), 1024 - 16);
    EXPECT_DOUBLE_EQ(shareFrame.right(), homeFrame.left() - 40);
    EXPECT_DOUBLE_EQ(homeFrame.center().y(), NavigationBar::kHeight / 2);
    EXPECT_EQ(homeItem->presentingView(), home);
}

// One owner per view: a screen keeps its root view whatever happens to the view showing it,
// and the bar keeps no button it made for an earlier item.
TEST_F(NavigationTest, ViewsHaveOneOwnerAndGoInOneOrder)
{
    const struct {
        const char* gone;
        bool screenFirst;
    } cases[] = {{"the view showing the screen goes first", false}, {"the screen goes first", true}};
    for (const auto& c : cases) {
        // Made directly and never put on a stack, so the test itself deletes it, in either order.
        auto* shown = new JournalScreen(QStringLiteral("shown"), &journal);
        auto* holder = new View(QRectF(0, 0, 100, 100));
        holder->addSubview(shown->view());
        QPointer<View> screenView = shown->view();
        QPointer<View> holderView = holder;
        if (c.screenFirst) {
            delete shown;
            EXPECT_TRUE(holderView) << c.gone;
            EXPECT_TRUE(holder->subviews().isEmpty()) << c.gone;
            EXPECT_FALSE(screenView) << c.gone;
            delete holder;
        } else {
            delete holder;
            // An assertion that ends the test, because the lines below dereference this pointer.
            ASSERT_TRUE(screenView) << c.gone << ": the screen's view belongs to the screen";
            EXPECT_TRUE(shown->isViewLoaded()) << c.gone;
            // The same view object is still there; it was not quietly built anew on request.
            EXPECT_EQ(shown->view(), screenView.data()) << c.gone;
            EXPECT_EQ(screenView->superview(), nullptr) << c.gone;
            delete shown;
            EXPECT_FALSE(screenView) << c.gone;
        }
    }

    NavigationBar* bar = navigation->navigationBar();
    // The search covers the whole tree below the bar, so buttons already there, such as the back
    // button, have to be counted first.
    const qsizetype buttonsBefore = bar->findChildren<Button*>().size();
    for (int title = 0; title < 5; ++title)
        navigation->topViewController()->navigationItem()->setRightBarButtonItems(
            {new BarButtonItem(QStringLiteral("Share %1").arg(title), [] {})});
    // Nothing settles between the loop and this count, so the four earlier buttons must be gone as
    // soon as they are replaced.
    EXPECT_EQ(bar->findChildren<Button*>().size(), buttonsBefore + 1) << "only the last item's button is kept";
}

TEST_F(NavigationTest, TrackedScreensReportAViewOnEveryAppearance)
{
    test::TemporaryHome home;
    Analytics& analytics = Analytics::sharedInstance();
    analytics.trackerWithTrackingId(QStringLiteral("UA-test"));
    // Appears twice, once when pushed and once when the screen above it is popped, hence two
    // "Home" views. The unnamed screen appears as well but adds no view.
    auto* tracked = new TrackedViewController;
    tracked->setScreenName(QStringLiteral("Home"));
    auto* unnamed = new TrackedViewController;
    navigation->pushViewController(tracked, false);
    navigation->pushViewController(unnamed, true);
    test::settle();
    navigation->popViewControllerAnimated(true);
    test::settle();
    // Comes before the outbox is opened, so that the hits recorded so far can be read from it.
    analytics.flush();
    const Outbox outbox(analytics.outboxPath());
    QStringList views;
    for (const Hit& hit : outbox.oldest(100)) {
        if (hit.type == Hit::Type::ScreenView)
            views.append(hit.screenName);
    }
    EXPECT_EQ(views, (QStringList{QStringLiteral("Home"), QStringLiteral("Home")}));
}

class StoryboardTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        Storyboard& storyboard = Storyboard::named(QStringLiteral("Test"));
        // The scene factories below capture this fixture and are good only while it lives.
        // Clearing first drops whatever was registered under this name before.
        storyboard.clear();
        storyboard.addScene(QStringLiteral("home"), [this] { return screen(QStringLiteral("home")); });
        storyboard.addScene(QStringLiteral("details"), [this] { return screen(QStringLiteral("details")); });
        storyboard.addNavigationScene(QStringLiteral("stack"), QStringLiteral("home"));
        storyboard.setInitialScene(QStringLiteral("stack"));
        storyboard.addSegue(QStringLiteral("home"), QStringLiteral("show_details"), QStringLiteral("details"));
        // Leads to a scene that is never added, for the test of missing scenes.
        storyboard.addSegue(QStringLiteral("home"), QStringLiteral("broken"), QStringLiteral("nowhere"));
        auto* initial = qobject_cast<NavigationController*>(storyboard.instantiateInitialViewController());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a null
        // stack.
        ASSERT_NE(initial, nullptr);
        window->setRootViewController(initial);
        navigation = initial;
        // Cleared after the new root is in place, so that journal.first() is the first step caused
        // by the test itself.
        journal.clear();
    }
};

TEST_F(StoryboardTest, SegueWithIdentifierPreparesThenPushes)
{
    ViewController* home = navigation->topViewController();
    ASSERT_EQ(home->sceneIdentifier(), QStringLiteral("home"));
    home->performSegueWithIdentifier(QStringLiteral("show_details"), home);
    test::settle();
    // Being first in the journal, the prepare call came before the new screen's load and appear.
    EXPECT_EQ(journal.first(), QStringLiteral("home prepare show_details -> details from sender"));
    EXPECT_EQ(navigation->topViewController()->title(), QStringLiteral("details"));
    EXPECT_EQ(navigation->topViewController()->storyboard(), home->storyboard());
}

TEST_F(StoryboardTest, SegueFromAControlWithoutIdentifier)
{
    ViewController* home = navigation->topViewController();
    auto* button = new Button(QStringLiteral("Go"));
    button->setFrame(QRectF(100, 100, 200, 60));
    home->view()->addSubview(button);
    home->connectSegue(button, QStringLiteral("details"));
    // The button covers y 100 to 160 in the home view, but the touch is in window coordinates. The
    // bar above shifts the view down by kHeight, so y 200 hits the button as long as that height
    // is between 40 and 100.
    window->dispatchTouch(Touch::Phase::Began, QPointF(200, 200));
    window->dispatchTouch(Touch::Phase::Ended, QPointF(200, 200));
    test::settle();
    // The two spaces are the empty identifier of a segue connected without one.
    EXPECT_EQ(journal.first(), QStringLiteral("home prepare  -> details from sender"));
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

TEST_F(StoryboardTest, MissingSceneOrSegueLogsOneLineAndDoesNothing)
{
    ViewController* home = navigation->topViewController();
    // The first is a known segue whose scene does not exist, the second a segue that was never
    // added.
    for (const char* identifier : {"broken", "no_such_segue"}) {
        // A new capture on each pass, so the count of one line applies to that identifier alone.
        SystemLog::Capture log;
        home->performSegueWithIdentifier(QString::fromLatin1(identifier), nullptr);
        test::settle();
        EXPECT_EQ(log.lines().size(), 1) << identifier;
        EXPECT_EQ(navigation->viewControllers().size(), 1) << identifier;
        // The screen is not asked to prepare when there is no destination to hand over.
        EXPECT_TRUE(journal.filter(QStringLiteral("prepare")).isEmpty()) << identifier;
    }
    SystemLog::Capture log;
    EXPECT_EQ(Storyboard::named(QStringLiteral("Test")).instantiateViewControllerWithIdentifier(QStringLiteral("nowhere")), nullptr);
    EXPECT_EQ(log.lines().size(), 1);
}

} // namespace
} // namespace olvy
