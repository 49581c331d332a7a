/*
 * Drives the app's screens as a user would, by control events, typed text and touches, and checks
 * what the labels, lists and navigation stack then show. Most tests get a screen from push<T>(),
 * whose callback fills in the screen's inputs, while the others begin with start() and work on the
 * navigation stack it returns. After an action that loads data or changes screens, settle() has to
 * run before the outcome is read, and frames need a layout pass first. Expected lists are often
 * fetched straight from the data managers, so that the screen is compared with the query behind
 * it. Storyboard scenes, configuration and the user language source outlive a single screen, so
 * they are set before the screen that depends on them is created.
 */
#include "Contrast.h"
#include "ScreensFixture.h"

#include "app/FragranceCard.h"
#include "app/OlvyNewFragranceCollectionViewCell.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "content/ImageManager.h"
#include "data/BrandManager.h"
#include "data/FragranceManager.h"
#include "data/NoteConsolidatedManager.h"
#include "discovery/ExploreManager.h"
#include "platform/foundation/SystemLog.h"
#include "app/LanguageUtil.h"
#include "data/UserLanguage.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "screens/OlvyEmptyStateView.h"
#include "screens/OlvyFragranceGridViewController.h"
#include "screens/OlvyFragrancesResultsViewController.h"
#include "screens/OlvyHomeViewController.h"
#include "screens/OlvyIntroViewController.h"
#include "screens/OlvySearchSuggestionsView.h"
#include "screens/OlvySearchViewController.h"
#include "screens/OlvyStyleFragrancesViewController.h"
#include "screens/OlvyStyleTitleCollectionViewCell.h"
#include "screens/OlvyStyleViewController.h"

namespace olvy {
namespace {

using test::ScreensTest;
using test::names;
using test::settle;

// Stands in for the details and not-stocked screens: records the fragrance it was opened for.
class RecordingScreen : public ViewController, public FragranceDestination {
public:
    // Keeps its own copy. The optional stays empty if the screen was opened without a fragrance,
    // which lets a test tell "opened" from "opened with the right one".
    void setFragrance(const Fragrance& given) override { fragrance = given; }
    std::optional<Fragrance> fragrance;
};

// Asks the screen by row number instead of reading table cells, so the answer does not depend on
// scrolling or layout.
QStringList rowTexts(OlvySearchViewController* search)
{
    QStringList texts;
    for (int row = 0; row < search->resultCount(); ++row)
        texts.append(search->rowText(row));
    return texts;
}


// Follows one choice of language from the intro through home to the search screen. The steps build
// on each other: French is chosen only once, at the start, and nothing sets it again.
TEST_F(ScreensTest, IntroSwitchesLanguageAtOnceAndLaterScreensFollow)
{
    NavigationController* navigation = start();
    auto* intro = qobject_cast<OlvyIntroViewController*>(navigation->topViewController());
    ASSERT_TRUE(intro);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(intro->titleLabel->text(), QStringLiteral("Welcome to MAISON VERBENA"));
    EXPECT_EQ(intro->goButton->title(), QStringLiteral("GET STARTED"));

    // There is no settle() before the checks that follow, so the intro has to change its texts
    // within the tap itself.
    intro->frButton->sendActionsForEvent(Control::Event::TouchUpInside);
    EXPECT_EQ(intro->titleLabel->text(), QStringLiteral("Bienvenue chez MAISON VERBENA"));
    EXPECT_EQ(intro->goButton->title(), QStringLiteral("COMMENCER"));
    // The intro owns the back item that the bar displays once another screen lies on top; the same
    // word is checked through the bar after home has opened.
    EXPECT_EQ(intro->navigationItem()->backBarButtonItem()->title(), QStringLiteral("Retour"));
    // The year is taken from the clock, so the expectation moves along with the label.
    EXPECT_TRUE(intro->broughtToYouLabel->text().contains(QString::number(QDate::currentDate().year())));

    intro->goButton->sendActionsForEvent(Control::Event::TouchUpInside);
    settle();
    auto* home = qobject_cast<OlvyHomeViewController*>(navigation->topViewController());
    ASSERT_TRUE(home);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->navigationBar()->backTitle(), QStringLiteral("Retour"));
    EXPECT_EQ(home->navigationItem()->rightBarButtonItems().size(), 0) << "the home screen has no home button";

    // The search screen's placeholder and the database names come in French too.
    home->scentButton->sendActionsForEvent(Control::Event::TouchUpInside);
    settle();
    auto* search = qobject_cast<OlvySearchViewController*>(navigation->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->searchTextField->placeholder(), QStringLiteral("Saisissez une note, par exemple rose ou vanille"));
    search->searchTextField->setText(QStringLiteral("ro"));
    settle();
    // Counts the French matches but names just one of them, which leaves their order open.
    EXPECT_EQ(rowTexts(search).size(), 2);
    EXPECT_TRUE(rowTexts(search).contains(QStringLiteral("Romarin")));
}

// Tries each of the four choices and looks at all four buttons every time, 16 readings, so that
// both the selected and the unselected colours of a button are measured.
TEST_F(ScreensTest, EveryLanguageButtonReadsAtArmsLengthChosenOrNot)
{
    auto* intro = qobject_cast<OlvyIntroViewController*>(start()->topViewController());
    ASSERT_TRUE(intro);
    const int tags[] = {OlvyIntroViewController::kEnglishTag, OlvyIntroViewController::kFrenchTag,
        OlvyIntroViewController::kGermanTag, OlvyIntroViewController::kDutchTag};
    for (const int chosen : tags) {
        SCOPED_TRACE(chosen);
        // The cast is unchecked: these tags have to belong to buttons in the intro's view.
        auto* choice = static_cast<Button*>(intro->view()->viewWithTag(chosen));
        choice->sendActionsForEvent(Control::Event::TouchUpInside);
        settle();
        // Rendered anew for each choice, after settle(), because the choice changes the colours.
        // The sample below uses window coordinates directly as pixel positions, so the picture
        // needs one pixel per point.
        const QImage canvas = window->renderCanvas(1);
        for (const int tag : tags) {
            const auto* button = static_cast<Button*>(intro->view()->viewWithTag(tag));
            EXPECT_EQ(button->isSelected(), tag == chosen);
            // Inside the border, beside the centred title: what the title is read against.
            const QPoint behind = button->convertRectToView(button->bounds(), nullptr).topLeft().toPoint() + QPoint(5, 5);
            // Compares the title colour with the pixel really painted there, not with a background
            // property, so whatever shows through behind the button counts too.
            EXPECT_GE(test::contrast(button->titleColor(), canvas.pixelColor(behind)), test::kReadableContrast) << tag;
        }
    }
}

TEST_F(ScreensTest, EnglishOnlyHidesThreeLanguageButtons)
{
    // Has to come before start(), which creates the intro that reads the setting.
    configure(QStringLiteral("english_only"), QStringLiteral("<true/>"));
    auto* intro = qobject_cast<OlvyIntroViewController*>(start()->topViewController());
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->enButton->isHidden());
    EXPECT_TRUE(intro->frButton->isHidden());
    EXPECT_TRUE(intro->nlButton->isHidden());
    EXPECT_FALSE(intro->view()->viewWithTag(OlvyIntroViewController::kGermanTag)->isHidden());
}

// Home is pushed straight onto the intro without a language being chosen, so the English texts are
// expected.
TEST_F(ScreensTest, HomeButtonsCarryTheirTextsWhereTheRulesPutThem)
{
    NavigationController* navigation = start();
    navigation->pushViewController(Storyboard::named(scenes::kStoryboard).instantiateViewControllerWithIdentifier(scenes::kHome), false);
    settle();
    auto* home = qobject_cast<OlvyHomeViewController*>(navigation->topViewController());
    ASSERT_TRUE(home);
    // The frames compared below are valid only after this pass.
    window->layoutIfNeeded();
    // topPadding is the distance from the button's top edge to its title: 120 for the first two
    // buttons and 100 for the other three.
    const struct { Button* button; qreal topPadding; const char* title; } cases[] = {
        {home->matchButton, 120, "MATCH MY FAVOURITE"}, {home->exploreButton, 120, "EXPLORE FRAGRANCE FAMILIES"},
        {home->scentButton, 100, "SEARCH BY SCENT"}, {home->styleButton, 100, "BROWSE BY STYLE"},
        {home->brandButton, 100, "SEARCH BY BRAND"}};
    for (const auto& c : cases) {
        // Stops the test on any other count, because the next lines index the subviews by
        // position: title first, body second.
        ASSERT_EQ(c.button->subviews().size(), 2);
        auto* title = qobject_cast<Label*>(c.button->subviews()[0]);
        auto* body = qobject_cast<Label*>(c.button->subviews()[1]);
        EXPECT_EQ(title->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(title->frame().top(), c.topPadding);
        EXPECT_EQ(title->frame().left(), 40);
        // QRectF's right edge is left plus width, so with 40 points kept free on both sides the
        // title is 80 points narrower than its button.
        EXPECT_EQ(title->frame().right(), c.button->frame().width() - 40);
        // The body hangs 30 points below the title, wherever the title's text ends. The tolerance
        // allows for fractional text heights.
        EXPECT_NEAR(body->frame().top(), title->frame().bottom() + 30, 0.01);
        EXPECT_LE(body->frame().bottom(), c.button->frame().height()) << "the body fits inside its button";
        EXPECT_GT(body->frame().height(), 0);
    }
}

TEST_F(ScreensTest, PlaceholderFollowsTheSearchType)
{
    const struct { qint32 type; const char* placeholder; } cases[] = {
        {OlvySearchViewController::kMatchMyFavourite, "Type the name of your favourite fragrance"},
        {OlvySearchViewController::kBrand, "Type a brand name"},
        {OlvySearchViewController::kScent, "Type a scent, such as rose or vanilla"}};
    for (const auto& c : cases) {
        // The type is set in the callback, so each case gets a fresh screen that knows its type
        // before its placeholder is read.
        auto* search = push<OlvySearchViewController>(scenes::kSearch, [&](OlvySearchViewController* s) { s->searchType = c.type; });
        EXPECT_EQ(search->searchTextField->placeholder(), QString::fromUtf8(c.placeholder));
        // The field must be ready for typing without a tap.
        EXPECT_TRUE(search->searchTextField->isFirstResponder());
    }
}

// Two rounds on one screen: a single insertion that is left to finish, then a burst of edits where
// only the last one may show.
TEST_F(ScreensTest, EveryKeystrokeSearchesAndTheLastSearchShows)
{
    auto* search = push<OlvySearchViewController>(scenes::kSearch, [](OlvySearchViewController* s) { s->searchType = 0; });
    TextField* field = search->searchTextField;
    FragranceManager direct;
    field->insertText(QStringLiteral("ro"));
    settle();
    // The manager is asked with the same term and language, so the comparison covers the order of
    // the rows as well as their names.
    EXPECT_EQ(rowTexts(search), names(direct.findFragrancesForSearchTerm(QStringLiteral("ro"), QStringLiteral("en"))));
    EXPECT_TRUE(rowTexts(search).contains(QStringLiteral("Rosa Antica")));
    // Three edits without a settle() between them turn "ro" into "ros", "ro" and "r". Results for
    // the earlier terms must not replace those for "r", even if they arrive late.
    field->insertText(QStringLiteral("s"));
    field->deleteBackward();
    field->deleteBackward();
    ASSERT_EQ(field->text(), QStringLiteral("r"));
    settle();
    const QList<Fragrance> expected = direct.findFragrancesForSearchTerm(QStringLiteral("r"), QStringLiteral("en"));
    EXPECT_EQ(rowTexts(search), names(expected));
    // The table makes its cells during layout; without this there might be no cell for row 0 to
    // look at.
    window->layoutIfNeeded();
    auto* firstRow = qobject_cast<OlvySearchResultTableViewCell*>(search->resultsTableView->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(firstRow);
    EXPECT_EQ(firstRow->resultLabel->text(), names(expected).first());
}

// Checks that the stocked state of the chosen fragrance decides which screen opens, first from the
// search table and then from the cards of two list screens.
TEST_F(ScreensTest, ChosenFragranceOpensDetailsOrNotStocked)
{
    Storyboard& storyboard = Storyboard::named(scenes::kStoryboard);
    RecordingScreen* opened = nullptr;
    QString openedScene;
    for (const QString& scene : {scenes::kFragranceDetails, scenes::kNotStocked}) {
        // Replaces both target screens with recorders. The factories write to this test's local
        // variables by reference, while the scene name is captured by value because the loop
        // variable is gone by the time a factory runs.
        storyboard.addScene(scene, [&opened, &openedScene, scene] {
            opened = new RecordingScreen;
            openedScene = scene;
            return opened;
        });
    }
    // Each term puts the named fragrance in row 0: "rosa" gives one that is not stocked, "rosew"
    // one that is.
    const struct { const char* term; const char* scene; const char* name; } cases[] = {
        {"rosa", "not_stocked", "Rosa Antica"}, {"rosew", "fragrance_detail_view", "Rosewood Noir"}};
    for (const auto& c : cases) {
        auto* search = push<OlvySearchViewController>(scenes::kSearch, [](OlvySearchViewController* s) { s->searchType = 0; });
        search->searchTextField->setText(QString::fromUtf8(c.term));
        settle();
        window->layoutIfNeeded();
        search->resultsTableView->selectRowAtIndexPath(IndexPath::forRow(0, 0));
        // Selection is by touch: will-select remembers, did-select leads on.
        ASSERT_TRUE(search->willSelectRowAtIndexPath(search->resultsTableView, IndexPath::forRow(0, 0)));
        search->didSelectRowAtIndexPath(search->resultsTableView, IndexPath::forRow(0, 0));
        settle();
        EXPECT_EQ(openedScene, QString::fromUtf8(c.scene));
        // Guards both the pointer and the optional before they are dereferenced.
        ASSERT_TRUE(opened && opened->fragrance);
        EXPECT_EQ(opened->fragrance->name, QString::fromUtf8(c.name));
    }

    // A card of a result list leads the same way; the stocked fragrances of a style to details.
    const QList<Fragrance> chosen = FragranceManager().findFragrancesForSearchTerm(QStringLiteral("rosa"), QStringLiteral("en"))
        + FragranceManager().findFragrancesForSearchTerm(QStringLiteral("rosew"), QStringLiteral("en"));
    // The item number indexes the cards and the `chosen` list alike: 0 is the first match for
    // "rosa", which is not stocked, and 1 leads to details.
    const struct { const char* scene; int item; const char* opens; } cards[] = {
        {"fragrance_results", 0, "not_stocked"}, {"fragrance_results", 1, "fragrance_detail_view"},
        {"style_fragrances", 1, "fragrance_detail_view"}};
    for (const auto& c : cards) {
        // Pushed as the common grid type, since both scenes take their fragrances and show their
        // cards through it.
        auto* list = push<OlvyFragranceGridViewController>(QString::fromUtf8(c.scene),
            [&](OlvyFragranceGridViewController* l) { l->fragrances = chosen; });
        // Forgets the previous case, so a choice that opens nothing fails here and does not pass
        // on an old recorder.
        opened = nullptr;
        openedScene.clear();
        // The cards are in the last section: section 0 when there is no banner, section 1 when a
        // banner fills section 0. Counting from the end works for both.
        const int section = list->fragrancesCollectionView->numberOfSections() - 1;
        list->didSelectItemAtIndexPath(list->fragrancesCollectionView, {section, c.item});
        settle();
        EXPECT_EQ(openedScene, QString::fromUtf8(c.opens)) << c.scene << " " << c.item;
        ASSERT_TRUE(opened && opened->fragrance);
        EXPECT_EQ(opened->fragrance->name, chosen.at(c.item).name);
    }
    // Drops the recording factories before the variables they refer to go out of scope.
    storyboard.clear();
}

// Runs the same search with the setting off and on. Off, a row is one brand; on, a row stands for
// a group of brands and the list joins their fragrances.
TEST_F(ScreensTest, BrandSearchPlainAndConsolidated)
{
    for (bool consolidated : {false, true}) {
        // Written before the push, because the screen takes over the setting as its `consolidated`
        // flag.
        configure(QStringLiteral("consolidated_brand_search_on"), consolidated ? QStringLiteral("<true/>") : QStringLiteral("<false/>"));
        auto* search = push<OlvySearchViewController>(scenes::kSearch, [](OlvySearchViewController* s) { s->searchType = 1; });
        EXPECT_EQ(search->consolidated, consolidated);
        search->searchTextField->setText(QStringLiteral("aubrelle"));
        settle();
        // The same term gives two separate brands in the plain search and a single group in the
        // consolidated one.
        const QStringList expected = consolidated ? QStringList{QStringLiteral("Aubrelle")}
                                                  : QStringList{QStringLiteral("Aubrelle Atelier"), QStringLiteral("Maison Aubrelle")};
        EXPECT_EQ(rowTexts(search), expected);
        ASSERT_TRUE(search->willSelectRowAtIndexPath(search->resultsTableView, IndexPath::forRow(0, 0)));
        search->didSelectRowAtIndexPath(search->resultsTableView, IndexPath::forRow(0, 0));
        settle();
        auto* list = qobject_cast<OlvyFragrancesResultsViewController*>(search->navigationController()->topViewController());
        ASSERT_TRUE(list);
        if (consolidated) {
            // Brand after brand, each in the brand query's order; unstocked ones left out.
            QList<Fragrance> expected;
            BrandManager brands;
            // The group is dereferenced here, so choosing the row above must have filled it in.
            for (const Brand& brand : brands.findBrandsForConsolidatedBrand(*search->selectedConsolidatedBrand))
                expected += FragranceManager().findFragrancesForBrand(brand, QStringLiteral("en"));
            EXPECT_EQ(names(list->fragrances), names(expected));
            EXPECT_EQ(list->fragrances.size(), 3) << "two brands, the unstocked fragrance left out";
            // A list drawn from several brands belongs to none of them, so no brand is handed on.
            EXPECT_FALSE(list->brand);
        } else {
            // Row 0 is "Aubrelle Atelier", and the list must hold that brand's fragrance alone,
            // not those of "Maison Aubrelle".
            EXPECT_EQ(names(list->fragrances), QStringList{QStringLiteral("Orchid Atelier")});
            ASSERT_TRUE(list->brand);
            EXPECT_EQ(list->brand->brandName, QStringLiteral("Aubrelle Atelier"));
        }
    }
}

// Walks through the whole suggestion cycle on one screen: hidden at first, shown for a near miss,
// hidden again after a tap finds something, and still hidden for a short term that finds nothing.
TEST_F(ScreensTest, AnEmptySearchOffersCloseNamesAndATapSearchesForOne)
{
    struct Case { qint32 type; const char* language; const char* typed; QStringList offered; QString heading; };
    // Each typed term matches nothing but lies close to a known name: "aubrele", for instance,
    // lacks one l of "Aubrelle". The offers are compared in order, and that order is not
    // alphabetical: "Maison Aubrelle" comes before "Aubrelle Atelier".
    const std::vector<Case> cases = {
        {OlvySearchViewController::kMatchMyFavourite, "fr", "rose absolve", {"Rose absolue"}, "Vouliez-vous dire … ?"},
        {OlvySearchViewController::kBrand, "en", "aubrele", {"Maison Aubrelle", "Aubrelle Atelier"}, "Did you mean …?"},
        {OlvySearchViewController::kScent, "nl", "rozemarin", {"Rozemarijn"}, "Bedoelde u …?"},
        {OlvySearchViewController::kScent, "de", "Bergamote", {"Bergamot"}, "Meinten Sie …?"},  // the English names
    };
    // The scent search follows the user language, as in the app.
    setUserLanguageSource(&LanguageUtil::userLanguage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set before the push, so that the screen is created in this language.
        setLanguage(QString::fromLatin1(c.language));
        auto* search = push<OlvySearchViewController>(scenes::kSearch, [&](OlvySearchViewController* s) { s->searchType = c.type; });
        OlvySearchSuggestionsView* suggestions = search->suggestionsView;
        EXPECT_TRUE(suggestions->isHidden());  // the empty term lists everything
        search->searchTextField->setText(QString::fromUtf8(c.typed));
        settle();
        // The rest of the case makes sense only if the typed term really finds nothing.
        ASSERT_EQ(search->resultCount(), 0);
        EXPECT_FALSE(suggestions->isHidden());
        EXPECT_EQ(suggestions->suggestions(), c.offered);
        // Collects what the view displays in addition to what suggestions() reports, so a button
        // that is missing, stale or out of order is noticed. Hidden buttons are no offers and are
        // skipped.
        QStringList shown;
        Button* first = nullptr;
        Label* heading = nullptr;
        for (View* view : suggestions->subviews()) {
            if (auto* button = qobject_cast<Button*>(view); button && !button->isHidden()) {
                shown.append(button->title());
                // Keeps the first visible button, which has to carry the first offered name for
                // the tap below.
                first = first ? first : button;
            } else if (auto* label = qobject_cast<Label*>(view)) {
                heading = label;
            }
        }
        EXPECT_EQ(shown, c.offered);
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text(), c.heading);

        first->sendActionsForEvent(Control::Event::TouchUpInside);
        // The tap must write the name into the field at once; the search it starts needs the
        // settle() that follows.
        EXPECT_EQ(search->searchTextField->text(), c.offered.first());
        settle();
        EXPECT_GT(search->resultCount(), 0);
        EXPECT_EQ(search->rowText(0), c.offered.first());
        EXPECT_TRUE(suggestions->isHidden());

        search->searchTextField->setText(QStringLiteral("zzq"));  // three letters: no suggestion
        settle();
        // Shows that the suggestions are hidden because of the short term and not because
        // something was found.
        EXPECT_EQ(search->resultCount(), 0);
        EXPECT_TRUE(suggestions->isHidden());
    }
    // Takes away the source installed above, so it does not carry over into tests that run
    // afterwards.
    setUserLanguageSource({});
}

TEST_F(ScreensTest, KeyboardInsetIsTheCoveredHeightOfTheList)
{
    auto* search = push<OlvySearchViewController>(scenes::kSearch, [](OlvySearchViewController* s) { s->searchType = 2; });
    TableView* table = search->resultsTableView;
    // Keyboard frames are given in window coordinates, so the list's rectangle is converted to
    // them before the two are compared.
    const QRectF tableInWindow = table->convertRectToView(table->bounds(), nullptr);
    // The keyboard's top is at 768 - 352 = 416, so a list ending at 768 would need an inset of
    // 352. A keyboard from y = 0 would give more than the list's height if the list starts lower,
    // hence the cap. The empty rectangle also has its top at 0 but covers nothing, so it must give
    // 0 and not the full height.
    const struct { QRectF keyboard; qreal inset; } cases[] = {
        {QRectF(0, 768 - 352, 1024, 352), tableInWindow.bottom() - (768 - 352)},
        {QRectF(0, 0, 1024, 768), tableInWindow.height()}, // never more than the list's own height
        {QRectF(0, 768, 1024, 352), 0},                   // slid away below the window
        {QRectF(), 0},                                     // hidden, or a physical keyboard
    };
    for (const auto& c : cases) {
        // The same screen receives the frames one after another, so each inset has to replace the
        // one before and not add to it.
        search->keyboardDidChangeFrame(KeyboardFrameChange{QRectF(), c.keyboard, 0.25});
        EXPECT_DOUBLE_EQ(table->contentInset().bottom, c.inset);
        EXPECT_DOUBLE_EQ(table->scrollIndicatorInsets().bottom, c.inset);
        EXPECT_EQ(table->contentInset().top, 0);
    }
}

// Checks the grid's geometry in both forms. The banner takes section 0 for itself, 184 points
// high, and moves the cards to section 1.
TEST_F(ScreensTest, ResultListWithAndWithoutBanner)
{
    const QList<Fragrance> fragrances = FragranceManager().allFragrancesForLanguage(QStringLiteral("en"));
    for (bool banner : {false, true}) {
        auto* list = push<OlvyFragrancesResultsViewController>(scenes::kResults, [&](OlvyFragrancesResultsViewController* l) {
            l->fragrances = fragrances;
            if (banner) {
                l->headerImage = Image::named(QStringLiteral("header_fresh"));
                l->headerTitle = QStringLiteral("CITRUS");
            }
        });
        CollectionView* grid = list->fragrancesCollectionView;
        EXPECT_EQ(grid->numberOfSections(), banner ? 2 : 1);
        const int cards = banner ? 1 : 0;
        EXPECT_EQ(grid->frameForItemAtIndexPath({cards, 0}), QRectF(0, banner ? 184 : 0, 256, 350));
        // Four cards of 256 points fill a row, so item 4 is the first card of the second row: y is
        // 350 without the banner and 184 + 350 = 534 with it.
        EXPECT_EQ(grid->frameForItemAtIndexPath({cards, 4}), QRectF(0, (banner ? 184 : 0) + 350, 256, 350));
        auto* card = qobject_cast<OlvyNewFragranceCollectionViewCell*>(grid->cellForItemAtIndexPath({cards, 0}));
        ASSERT_TRUE(card);
        // The card fills in its contents during layout, so its label is read only after this.
        card->layoutIfNeeded();
        EXPECT_EQ(card->fragranceNameLabel->text(), fragrances.first().name);
        if (banner) {
            auto* header = qobject_cast<OlvyStyleTitleCollectionViewCell*>(grid->cellForItemAtIndexPath({0, 0}));
            ASSERT_TRUE(header);
            EXPECT_EQ(header->styleTitle->text(), QStringLiteral("CITRUS"));
            // The banner cannot be chosen.
            EXPECT_FALSE(list->shouldSelectItemAtIndexPath(grid, {0, 0}));
        }
        // Only the cells on screen exist.
        EXPECT_LE(grid->visibleCells().size(), 4 * 3 + 1);
    }
}

TEST_F(ScreensTest, EmptyResultListShowsOnlyItsBanner)
{
    auto* list = push<OlvyFragrancesResultsViewController>(scenes::kResults, [](OlvyFragrancesResultsViewController* l) {
        l->headerImage = Image::named(QStringLiteral("header_sauve"));
    });
    // The card section still exists when there are no fragrances; it just has no items. The one
    // visible cell is then the banner.
    EXPECT_EQ(list->fragrancesCollectionView->numberOfItemsInSection(1), 0);
    EXPECT_EQ(list->fragrancesCollectionView->visibleCells().size(), 1);
}

// The texts an empty state shows, in order.
QStringList textsOf(const View* view)
{
    QStringList texts;
    // Looks at direct subviews only, in their own order. Skipping hidden ones means that an empty
    // state without an action gives two texts and one with an action gives three.
    for (const View* subview : view->subviews()) {
        if (!subview->isHidden() && (qobject_cast<const Label*>(subview) || qobject_cast<const Button*>(subview)))
            texts.append(subview->automationText());
    }
    return texts;
}

TEST_F(ScreensTest, ASearchThatFindsNothingSaysWhatToTry)
{
    // The empty term lists everything, so it must not bring up the empty state. The texts are
    // compared only for the cases marked empty.
    const struct {
        const char* language;
        const char* typed;
        bool empty;
        QStringList texts;
    } cases[] = {
        {"en", "", false, {}},
        {"en", "rose", false, {}},
        {"en", "zzqx", true, {QStringLiteral("Nothing matches “zzqx”"), QStringLiteral("Try a shorter word, or go back and search by name, brand or note.")}},
        {"fr", "zzqx", true, {QStringLiteral("Aucun résultat pour « zzqx »"), QStringLiteral("Essayez un mot plus court, ou cherchez par nom, par marque ou par note.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        setLanguage(QString::fromLatin1(c.language));
        auto* search = push<OlvySearchViewController>(scenes::kSearch, [](OlvySearchViewController* s) { s->searchType = OlvySearchViewController::kMatchMyFavourite; });
        search->searchTextField->setText(QString::fromUtf8(c.typed));
        settle();
        EXPECT_EQ(search->emptyStateView->isHidden(), !c.empty);
        // Ties the two together in both directions: no rows without the message, and no message
        // beside rows.
        EXPECT_EQ(search->resultCount() == 0, c.empty);
        if (c.empty) {
            EXPECT_EQ(textsOf(search->emptyStateView), c.texts);
        }
    }
}

TEST_F(ScreensTest, AnEmptyListLeadsBackHome)
{
    NavigationController* navigation = start();
    Storyboard& storyboard = Storyboard::named(scenes::kStoryboard);
    // Home has to be on the stack below the list, as it is the screen that the button returns to.
    navigation->pushViewController(storyboard.instantiateViewControllerWithIdentifier(scenes::kHome), false);
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        auto* list = qobject_cast<OlvyFragrancesResultsViewController*>(storyboard.instantiateViewControllerWithIdentifier(scenes::kResults));
        list->headerImage = Image::named(QStringLiteral("header_sauve"));
        list->headerTitle = QStringLiteral("SUAVE");
        // The empty round leaves the list unset. Three fragrances are enough for the other one.
        if (!empty)
            list->fragrances = FragranceManager().allFragrancesForLanguage(QStringLiteral("en")).mid(0, 3);
        navigation->pushViewController(list, false);
        settle();
        window->layoutIfNeeded();
        OlvyEmptyStateView* state = list->emptyStateView;
        EXPECT_EQ(state->isHidden(), !empty);
        if (!empty) {
            // Takes the filled list off again, so the second round's list also lies directly on
            // home.
            navigation->popViewControllerAnimated(false);
            settle();
            continue;
        }
        // Starts below the 184-point banner and fills the remaining 704 - 184 = 520 points.
        EXPECT_EQ(state->frame(), QRectF(0, 184, 1024, 704 - 184)) << "under the banner";
        EXPECT_EQ(textsOf(state), (QStringList{QStringLiteral("Nothing in the shop here yet"),
            QStringLiteral("None of these fragrances is in stock at the moment."), QStringLiteral("BACK TO HOME")}));
        // Found by object name among the descendants, which keeps this independent of where the
        // button sits in the view.
        auto* action = state->findChild<Button*>(QStringLiteral("emptyStateAction"));
        ASSERT_TRUE(action);
        action->sendActionsForEvent(Control::Event::TouchUpInside);
        settle();
        // The class name needs its namespace, because Qt's meta-object stores the qualified name.
        EXPECT_TRUE(navigation->topViewController()->inherits("olvy::OlvyHomeViewController"));
    }
}

TEST_F(ScreensTest, CardShowsGenderIconNameBrandAndHairline)
{
    // Only 1 and 2 have an icon of their own; 0 and the out-of-range 3 both fall back to the
    // shared one.
    const struct { qint64 gender; const char* icon; } cases[] = {{1, "female"}, {2, "male"}, {0, "unisex_shared"}, {3, "unisex_shared"}};
    // One card serves all four cases, as a reused cell would, so setFragrance() must replace what
    // the previous case left behind. The card is in no window, hence the explicit layout calls.
    OlvyNewFragranceCollectionViewCell card;
    EXPECT_EQ(card.borderWidth(), 1);
    EXPECT_EQ(card.borderColor(), QColor::fromRgbF(0.9, 0.9, 0.9, 0.8));
    for (const auto& c : cases) {
        Fragrance fragrance;
        fragrance.name = QStringLiteral("Gender %1").arg(c.gender);
        fragrance.genderId = c.gender;
        Brand brand;
        brand.brandName = QStringLiteral("Maison Aubrelle");
        card.setFragrance(fragrance, brand);
        card.layoutIfNeeded();
        EXPECT_EQ(card.genderImageView->image().name(), QString::fromUtf8(c.icon));
        // The name alone would not prove that the picture was found, so its contents are checked
        // as well.
        EXPECT_FALSE(card.genderImageView->image().isNull());
        EXPECT_EQ(card.fragranceNameLabel->text(), fragrance.name);
        EXPECT_EQ(card.brandLabel->text(), QStringLiteral("Maison Aubrelle"));
        // No picture in the store: the quiet placeholder bottle, and no download.
        EXPECT_EQ(card.fragranceImageView->image().name(), QStringLiteral("bottle_placeholder"));
    }
}

// Looks at the card at three moments: before the file exists, when it exists but has not been
// announced, and after the announcement.
TEST_F(ScreensTest, ACardShowsItsPictureOnceTheStoreReportsItArrived)
{
    Fragrance fragrance;
    fragrance.name = QStringLiteral("Late Bottle");
    fragrance.largeImage = QStringLiteral("late_bottle.png");
    OlvyNewFragranceCollectionViewCell card;
    // A card may be given no brand at all.
    card.setFragrance(fragrance, std::nullopt);
    card.layoutIfNeeded();
    EXPECT_EQ(card.fragranceImageView->image().name(), QStringLiteral("bottle_placeholder"));

    // The download lands in the caches folder; the card changes only when the store says so.
    QImage bottle(40, 60, QImage::Format_RGB32);
    bottle.fill(QColor(0x3a, 0x6e, 0x5c));
    // Saved under the name held in largeImage, which is how the picture is found. PNG is lossless,
    // so the colour can be compared exactly afterwards.
    ASSERT_TRUE(bottle.save(QDir(FileSystem::cachesDirectory()).filePath(QStringLiteral("late_bottle.png"))));
    // A further layout pass alone must not pick up the new file.
    card.layoutIfNeeded();
    EXPECT_EQ(card.fragranceImageView->image().name(), QStringLiteral("bottle_placeholder"));
    NotificationCenter::defaultCenter().post(kImageManagerPictureStored);
    settle();
    card.layoutIfNeeded();
    EXPECT_EQ(card.fragranceImageView->image().name(), QStringLiteral("late_bottle.png"));
    // The point is the middle of the 40 by 60 picture; its colour proves that the saved file is
    // shown and not just its name.
    EXPECT_EQ(card.fragranceImageView->image().pixels().pixelColor(20, 30), QColor(0x3a, 0x6e, 0x5c));
}

TEST_F(ScreensTest, StyleTilesWithAndWithoutPictureAndTheirLists)
{
    auto* styles = push<OlvyStyleViewController>(scenes::kStyle);
    ASSERT_EQ(styles->styles.size(), 3);
    CollectionView* grid = styles->collectionView;
    const struct { int item; const char* name; bool picture; } cases[] = {{0, "DELICIOUS", true}, {2, "UNNAMED", false}};
    for (const auto& c : cases) {
        // Only tiles on screen have a cell, so each tile is scrolled to the top and laid out
        // before its cell is asked for.
        grid->setContentOffset(QPointF(0, grid->frameForItemAtIndexPath({0, c.item}).top()));
        window->layoutIfNeeded();
        CollectionViewCell* cell = grid->cellForItemAtIndexPath({0, c.item});
        ASSERT_TRUE(cell);
        EXPECT_EQ(qobject_cast<Label*>(cell->viewWithTag(OlvyStyleCell::kNameTag))->attributedText().text(), QString::fromUtf8(c.name));
        EXPECT_EQ(!qobject_cast<ImageView*>(cell->viewWithTag(OlvyStyleCell::kPictureTag))->image().isNull(), c.picture);
    }
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 1}), QRectF(256, 0, 256, 360));

    // Has to exist before the selection, since it collects the lines logged from here on.
    SystemLog::Capture log;
    styles->didSelectItemAtIndexPath(grid, {0, 1});
    settle();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Selected Fresh")));
    auto* list = qobject_cast<OlvyStyleFragrancesViewController*>(styles->navigationController()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(names(list->fragrances), (QStringList{QStringLiteral("Blood Orange Tango"), QStringLiteral("Rose Absolue")}));
    window->layoutIfNeeded();
    auto* banner = qobject_cast<OlvyStyleTitleCollectionViewCell*>(list->fragrancesCollectionView->cellForItemAtIndexPath({0, 0}));
    ASSERT_TRUE(banner);
    // The log line keeps the style's name as "Fresh", while the banner shows it in capitals.
    EXPECT_EQ(banner->styleTitle->text(), QStringLiteral("FRESH"));
    EXPECT_EQ(banner->titleImage.name(), QStringLiteral("header_fresh"));
}

TEST_F(ScreensTest, ExploreTileRunsItsConfiguredQuery)
{
    auto* styles = push<OlvyStyleViewController>(scenes::kStyle);
    QList<View*> tiles;
    // The explore tiles are recognised by their gesture recognizers; the other direct subviews
    // have none. The count check then protects the index used below.
    for (View* view : styles->view()->subviews()) {
        if (!view->gestureRecognizers().isEmpty())
            tiles.append(view);
    }
    ASSERT_EQ(tiles.size(), 4);
    // Touches are dispatched in window coordinates, so the tile's middle is converted first.
    const QPointF middle = tiles[2]->convertPointToView(tiles[2]->bounds().center(), nullptr);
    // Began and Ended at one point make a tap. Going through the window also exercises finding the
    // tile and its recognizer, which a direct call to the handler would skip.
    window->dispatchTouch(Touch::Phase::Began, middle);
    window->dispatchTouch(Touch::Phase::Ended, middle);
    settle();
    EXPECT_EQ(styles->currentStyle, 2);
    auto* list = qobject_cast<OlvyStyleFragrancesViewController*>(styles->navigationController()->topViewController());
    ASSERT_TRUE(list);
    // This must equal the query configured for the third tile. The fixed name checked after the
    // comparison keeps two empty lists from passing as equal.
    const QString query = QStringLiteral("select * from fragrance where stocked = 1 and family_id in (3, 4, 5, 6) order by name");
    EXPECT_EQ(names(list->fragrances), names(ExploreManager().findFragrancesUsingQuery(query, QStringLiteral("en"))));
    EXPECT_EQ(names(list->fragrances), QStringList{QStringLiteral("Amber Road")});
    EXPECT_EQ(list->exploreTitle, QStringLiteral("Evening"));
}

TEST_F(ScreensTest, BaseScreenBarItemsAndHome)
{
    // Builds the stack intro, home, search, results, so that going home has two screens to remove.
    NavigationController* navigation = start();
    Storyboard& storyboard = Storyboard::named(scenes::kStoryboard);
    navigation->pushViewController(storyboard.instantiateViewControllerWithIdentifier(scenes::kHome), false);
    auto* search = qobject_cast<OlvySearchViewController*>(storyboard.instantiateViewControllerWithIdentifier(scenes::kSearch));
    navigation->pushViewController(search, false);
    auto* results = qobject_cast<OlvyFragrancesResultsViewController*>(storyboard.instantiateViewControllerWithIdentifier(scenes::kResults));
    navigation->pushViewController(results, false);
    settle();
    // Home button only (the list screens want no share button); the logo in the middle.
    ASSERT_EQ(results->navigationItem()->rightBarButtonItems().size(), 1);
    EXPECT_EQ(results->navigationItem()->rightBarButtonItem()->customView()->automationImageName(), QStringLiteral("button_home"));
    EXPECT_EQ(results->navigationItem()->titleView()->automationImageName(), QStringLiteral("logo"));
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), QColor(Qt::black));

    // The base's share button: home, a 40-point space, share.
    results->OlvyBaseViewController::addShareButton();
    // The qualified call above goes to the base version even if the results screen overrides it,
    // which is needed because the list screens want no share button.
    const QList<BarButtonItem*> items = results->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1]->isFixedSpace());
    EXPECT_EQ(items[1]->width(), 40);
    EXPECT_EQ(items[2], results->shareButtonItem());

    results->home();
    settle();
    EXPECT_TRUE(qobject_cast<OlvyHomeViewController*>(navigation->topViewController()));
    // Only the intro and home remain: the search and results screens are popped, and no second
    // home is pushed.
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

TEST_F(ScreensTest, SuggestionTileAndImageButtonFollowTheirRules)
{
    auto* list = push<OlvyFragrancesResultsViewController>(scenes::kResults);
    Recommendation recommendation;
    // Only the id is set; the name and brand checked further down have to be looked up from it.
    recommendation.recommendationFragranceId = 5;
    Button* tile = list->configureFragranceCell(QStringLiteral("OlvyNewFragranceCollectionViewCell"), recommendation, 3);
    Button* picture = list->buildImageButton(Image::named(QStringLiteral("button_fresh")), QStringLiteral("All citrus"),
        QStringLiteral("family"), 7, Qt::white);
    // Both buttons come back without a place on the screen. They are added to the root before the
    // rules that tie them to it and to each other.
    View* root = list->view();
    root->addSubview(tile);
    root->addSubview(picture);
    const View::ViewMap views{{QStringLiteral("tile"), tile}, {QStringLiteral("picture"), picture}};
    // Places the tile at x = 0 and the picture at 256. The picture's horizontal position therefore
    // depends on the tile, which matters once the tile is deleted.
    root->addConstraintsWithVisualFormat(QStringLiteral("H:|-0-[tile(256)]-0-[picture(256)]"), {}, {}, views);
    root->addConstraintsWithVisualFormat(QStringLiteral("V:[tile(350)]-0-|"), {}, {}, views);
    root->addConstraintsWithVisualFormat(QStringLiteral("V:[picture(350)]-0-|"), {}, {}, views);
    window->layoutIfNeeded();

    EXPECT_EQ(tile->tag(), 3);
    EXPECT_EQ(tile->frame(), QRectF(0, root->bounds().height() - 350, 256, 350));
    ASSERT_EQ(tile->subviews().size(), 1);
    auto* card = qobject_cast<OlvyNewFragranceCollectionViewCell*>(tile->subviews().first());
    ASSERT_TRUE(card);
    // Nothing here sizes the card directly; it gets 256 by 350 from filling its tile.
    EXPECT_EQ(card->frame(), QRectF(0, 0, 256, 350));
    card->layoutIfNeeded();
    EXPECT_EQ(card->fragranceNameLabel->text(), QStringLiteral("Blood Orange Tango"));
    EXPECT_EQ(card->brandLabel->text(), QStringLiteral("Rico Santelli"));

    // The order is fixed: image, label, title. The indexes below rely on it.
    ASSERT_EQ(picture->subviews().size(), 3);
    auto* label = qobject_cast<Label*>(picture->subviews()[1]);
    auto* title = qobject_cast<Label*>(picture->subviews()[2]);
    EXPECT_EQ(label->text(), QStringLiteral("FAMILY"));
    EXPECT_EQ(picture->subviews()[0]->frame(), QRectF(0, 0, 256, 350));
    // The label's centre lies 40 points above the button's middle: 350 / 2 = 175, so it is
    // expected at y = 135.
    EXPECT_NEAR(label->frame().center().y() + 40, 175, 0.01);
    EXPECT_EQ(label->frame().left(), 32);
    // The title stands above the label, with 32 points between them.
    EXPECT_NEAR(title->frame().bottom() + 32, label->frame().top(), 0.01);

    // Deleting a tile takes its rules out of the screen; the rest still lays out.
    const QList<LayoutConstraintId> tileRules = View::layoutEngine().constraintsOf(tile->layoutItem());
    // The ids have to be collected while the tile is alive, since its layout item cannot be asked
    // after the delete. An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(tileRules.isEmpty());
    delete tile;
    for (LayoutConstraintId id : tileRules)
        EXPECT_FALSE(View::layoutEngine().constraint(id));
    window->layoutIfNeeded();
    // Only the size is compared, because the rule that held the picture's left edge went away with
    // the tile.
    EXPECT_EQ(picture->frame().size(), QSizeF(256, 350));
}

} // namespace
} // namespace olvy
