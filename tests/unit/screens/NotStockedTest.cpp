// The not-stocked screen: four shuffled suggestions of the fragrance's own gender as cards along
// the bottom, a fresh draw on "new match", a card opening its details, the family's list, one
// out-of-stock event per appearance, and texts that fit in every language.

#include "ScreensFixture.h"

#include "app/FragranceCard.h"
#include "app/LanguageUtil.h"
#include "app/OlvyNewFragranceCollectionViewCell.h"
#include "data/FragranceManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/Hit.h"
#include "platform/analytics/Outbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/OlvyFragrancesResultsViewController.h"
#include "screens/OlvyNotStockedViewController.h"

#include <QSet>

namespace olvy::test {
namespace {

// Unstocked fragrances of each gender: 10 masculine with four masculine and two feminine
// suggestions, 11 shared with five of mixed genders, 12 feminine with three feminine and two
// masculine ones. Every recommendation column differs from every other.
const char* kNotStockedCatalogue = R"sql(
insert into brand (id, name, eng_search) values (1, 'Maison Aubrelle', 'MAISON AUBRELLE'),
  (2, 'Rico Santelli', 'RICO SANTELLI'), (3, 'Orlanthe', 'ORLANTHE');
insert into family values (9, 'Citrus', 'Fresh', 13, 'Hespéridé', 'Citrusachtig', 1.5),
  (1, 'Floral', 'Floral', 3, 'Floral', 'Bloemig', 2.5);
insert into fragrance (id, name, brand_id, gender_id, family_id, eng_search, stocked) values
  (10, 'Marine Nuit', 1, 2, 9, 'MARINE NUIT', 0),
  (11, 'Rosa Antica', 2, 3, 1, 'ROSA ANTICA', 0),
  (12, 'Lone Petal', 3, 1, 1, 'LONE PETAL', 0),
  (20, 'Bergamot Express', 1, 2, 9, 'BERGAMOT EXPRESS', 1),
  (21, 'Citron Club', 2, 2, 9, 'CITRON CLUB', 1),
  (22, 'Zeste', 3, 2, 9, 'ZESTE', 1),
  (23, 'Sunday Mandarin', 1, 2, 1, 'SUNDAY MANDARIN', 1),
  (24, 'Lagoon Kiss', 2, 1, 9, 'LAGOON KISS', 1),
  (25, 'Orangerie Nocturne', 3, 1, 1, 'ORANGERIE NOCTURNE', 1),
  (26, 'Petitgrain Parade', 1, 3, 9, 'PETITGRAIN PARADE', 1),
  (27, 'Agrumi Corsa', 2, 1, 1, 'AGRUMI CORSA', 1);
insert into recommendation values
  (10, 20, 101, 201, 301, 1, 11, 2), (10, 24, 102, 202, 302, 2, 12, 1), (10, 21, 103, 203, 303, 3, 13, 2),
  (10, 22, 104, 204, 304, 4, 14, 2), (10, 25, 105, 205, 305, 5, 15, 1), (10, 23, 106, 206, 306, 6, 16, 2),
  (11, 20, 111, 211, 311, 1, 21, 2), (11, 24, 112, 212, 312, 2, 22, 1), (11, 26, 113, 213, 313, 3, 23, 3),
  (11, 25, 114, 214, 314, 4, 24, 1), (11, 21, 115, 215, 315, 5, 25, 2),
  (12, 24, 121, 221, 321, 1, 31, 1), (12, 20, 122, 222, 322, 2, 32, 2), (12, 25, 123, 223, 323, 3, 33, 1),
  (12, 21, 124, 224, 324, 4, 34, 2), (12, 27, 125, 225, 325, 5, 35, 1);
insert into data_update values (1);
)sql";

// The ids keep the order of the draw; comparisons that must ignore the shuffle pass them through
// sorted().
QList<qint64> suggestedIds(const QList<Recommendation>& recommendations)
{
    QList<qint64> ids;
    for (const Recommendation& r : recommendations)
        ids.append(r.recommendationFragranceId);
    return ids;
}

// Takes the list by value, so the caller's order survives. Two shuffles of the same suggestions
// become equal once sorted.
QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The catalogue is written in the constructor because googletest runs that before SetUp, so the
// file is in place by the time any set-up code looks for it. Each test gets a fixture object of
// its own and thus writes the catalogue anew.
class NotStockedTest : public ScreensTest {
public:
    NotStockedTest()
    {
        createCatalogue(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")),
            QString::fromUtf8(kNotStockedCatalogue));
    }

    static Fragrance notStocked(qint64 id)
    {
        // An unknown id records a failure but still returns an empty Fragrance, so the caller
        // carries on and does not dereference an empty optional.
        std::optional<Fragrance> found = FragranceManager().findFragrance(id, LanguageUtil::userLanguage());
        EXPECT_TRUE(found) << id;
        return found.value_or(Fragrance());
    }

    // The screen as a shopper reaches it: under the navigation bar, which the intro hides.
    OlvyNotStockedViewController* open(qint64 id, unsigned seed = 7)
    {
        // The generator is seeded before the fragrance is handed over, so the shuffle is
        // repeatable from run to run. A test that wants other draws passes another seed.
        auto* screen = push<OlvyNotStockedViewController>(scenes::kNotStocked, [&](OlvyNotStockedViewController* s) {
            s->generator.seed(seed);
            FragranceDestination::handOver(s, notStocked(id));
        });
        // The bar takes 64 of the 768 points and leaves the screen 704, the height the layout test
        // relies on. Layout is forced last so that frames are up to date when a test reads them.
        screen->navigationController()->setNavigationBarHidden(false);
        settle();
        window->layoutIfNeeded();
        return screen;
    }

    // The cards on screen, left to right, and the fragrances they show.
    static QList<Button*> cards(OlvyNotStockedViewController* screen)
    {
        QList<Button*> found;
        // Only direct subviews count, and the tags 1 to 4 tell cards from the screen's other
        // buttons. The order of subviews says nothing about position, hence the sort by x.
        for (View* view : screen->view()->subviews()) {
            if (auto* button = qobject_cast<Button*>(view); button && button->tag() >= 1 && button->tag() <= 4)
                found.append(button);
        }
        std::sort(found.begin(), found.end(), [](Button* a, Button* b) { return a->frame().x() < b->frame().x(); });
        return found;
    }
    static QStringList cardNames(OlvyNotStockedViewController* screen)
    {
        // A card without a cell or a fragrance gives an empty name and is not skipped, so index i
        // in this list is still the card at index i.
        QStringList names;
        for (Button* card : cards(screen)) {
            auto* cell = card->findChild<OlvyNewFragranceCollectionViewCell*>();
            names.append(cell && cell->fragrance ? cell->fragrance->name.value_or(QString()) : QString());
        }
        return names;
    }

    // The touch goes to the window at the view's middle, in window coordinates, and not to the
    // view itself. Both phases use the same point, which makes it a tap and not a drag, and
    // settling lets its effects finish before the caller checks them.
    void tap(View* view)
    {
        const QPointF middle = view->convertRectToView(view->bounds(), nullptr).center();
        window->dispatchTouch(Touch::Phase::Began, middle);
        window->dispatchTouch(Touch::Phase::Ended, middle);
        settle();
    }
};

// The gender filter runs before the count. Fragrance 10 has six suggestions, of which 20, 21, 22
// and 23 share its gender, just enough for a row; fragrance 12 has five, but only 24, 25 and 27
// match, so no card is shown at all.
TEST_F(NotStockedTest, CardsOnlyWithFourSuggestionsOfTheFragrancesOwnGender)
{
    const struct {
        qint64 fragrance;
        QList<qint64> suggestions; // what a draw holds, in any order
        int cards;
    } cases[] = {
        {10, {20, 21, 22, 23}, 4},     // masculine: the masculine suggestions only
        {11, {20, 21, 24, 25, 26}, 4}, // shared: every gender
        {12, {24, 25, 27}, 0},         // feminine: three of its own gender are too few
    };
    for (const auto& c : cases) {
        OlvyNotStockedViewController* screen = open(c.fragrance);
        // The screen keeps the whole filtered draw and not just what it shows: for fragrance 11
        // all five suggestions are held while four become cards.
        EXPECT_EQ(sorted(suggestedIds(screen->recommendations)), c.suggestions) << c.fragrance;
        ASSERT_EQ(cards(screen).size(), c.cards) << c.fragrance;
        // Without cards the family stays unset and its button hidden. The checks below index four
        // cards, so this case must leave the loop body here.
        if (c.cards == 0) {
            EXPECT_FALSE(screen->family);
            EXPECT_TRUE(screen->familyButton->isHidden());
            continue;
        }
        // The cards show the draw's first four, in its order, tagged 1 to 4.
        QStringList expected;
        // The names are derived from the draw and compared with the cards read left to right,
        // which ties position i on screen to entry i of the draw. Taps on a card depend on that
        // match.
        for (int i = 0; i < 4; ++i) {
            expected.append(notStocked(screen->recommendations.at(i).recommendationFragranceId).name.value_or(QString()));
            EXPECT_EQ(cards(screen).at(i)->tag(), i + 1);
            EXPECT_EQ(screen->recommendationCells[size_t(i)], cards(screen).at(i));
        }
        EXPECT_EQ(cardNames(screen), expected) << c.fragrance;
        ASSERT_TRUE(screen->family);
        EXPECT_EQ(screen->family->familyId, notStocked(c.fragrance).familyId);
        EXPECT_FALSE(screen->familyButton->isHidden());
    }
}

// Runs the "new match" button for a row of exactly four suggestions, for one with a fifth in
// reserve, and for too few, where repeated taps must still leave the row empty.
TEST_F(NotStockedTest, EachDrawRemovesThePreviousCardsAndShufflesAgain)
{
    const struct { qint64 fragrance; int cards; } cases[] = {{10, 4}, {11, 4}, {12, 0}};
    for (const auto& c : cases) {
        OlvyNotStockedViewController* screen = open(c.fragrance);
        const QList<qint64> suggestions = sorted(suggestedIds(screen->recommendations));
        QSet<QString> orders;
        for (int draw = 0; draw < 12; ++draw) {
            // These pointers serve only for comparison after the tap. They must not be
            // dereferenced then, as the old cards may already be destroyed.
            QList<Button*> before = cards(screen);
            tap(screen->matchButton);
            // cards() sorts by x, so the new cards need their frames before their order can be
            // read.
            window->layoutIfNeeded();
            EXPECT_EQ(cards(screen).size(), c.cards) << "draw " << draw;
            for (Button* old : before)
                EXPECT_FALSE(cards(screen).contains(old)) << "a card of the previous draw stayed";
            EXPECT_EQ(sorted(suggestedIds(screen->recommendations)), suggestions);
            orders.insert(cardNames(screen).join(u'|'));
        }
        // With no cards each draw yields the same empty string, so the shuffle can be judged only
        // where a row exists. For fragrance 11 a change in which four of the five are shown counts
        // as a new order too.
        if (c.cards) {
            EXPECT_GT(orders.size(), 1) << "twelve draws, always one order: not shuffled";
        }
    }
}

TEST_F(NotStockedTest, CardsRunAlongTheBottomOfTheFrameUnderTheTexts)
{
    OlvyNotStockedViewController* screen = open(10);
    const QRectF root = screen->view()->bounds();
    // The positions below are worked out from this size, so a different root stops the test here.
    // Cards start at y 704 - 350 = 354 and at x 0, 256, 512 and 768.
    ASSERT_EQ(root.size(), QSizeF(1024, 704));
    const QList<Button*> row = cards(screen);
    ASSERT_EQ(row.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row.at(i)->frame(), QRectF(256 * i, 704 - 350, 256, 350)) << "card " << i + 1;

    // In every language each text fits its place, and the places stack without touching the cards.
    for (const char* language : {"en", "fr", "nl", "de"}) {
        // The language is set before the screen is opened, so that its texts are built in it.
        // Fragrance 11 has enough suggestions for a full row, which keeps the family button
        // visible and measurable.
        setLanguage(QString::fromLatin1(language));
        screen = open(11);
        // The labels must be listed from top to bottom, because `bottom` carries the lower edge of
        // one to the check of the next.
        const QList<View*> texts{screen->titleLabel, screen->basedOnLabel, screen->recommendLabel};
        qreal bottom = 0;
        for (View* view : texts) {
            auto* label = static_cast<Label*>(view);
            EXPECT_FALSE(label->text().isEmpty()) << language << " " << qPrintable(label->objectName());
            // Asks how high the wrapped text would be at the label's actual width; more than the
            // label's height means that lines are cut off.
            EXPECT_LE(label->sizeThatFits(label->frame().width()).height(), label->frame().height())
                << language << " " << qPrintable(label->objectName()) << " clipped";
            EXPECT_GE(label->frame().top(), bottom) << language << " " << qPrintable(label->objectName()) << " overlaps";
            bottom = label->frame().bottom();
        }
        // `bottom` is now the lower edge of the last label. Each button has to lie between it and
        // the cards at y 354, with its title no wider than its frame.
        for (Button* button : {screen->matchButton, screen->familyButton}) {
            EXPECT_FALSE(button->isHidden()) << language;
            EXPECT_LE(button->intrinsicContentSize().width(), button->frame().width()) << language << " " << qPrintable(button->title());
            EXPECT_GE(button->frame().top(), bottom) << language;
            EXPECT_LE(button->frame().bottom(), 704 - 350) << language;
        }
        EXPECT_FALSE(screen->matchButton->frame().intersects(screen->familyButton->frame())) << language;
    }
}

// Both placeholder styles, %@ and [Fragrance], give way to the name wherever they occur, and " by
// [Brand]" disappears with its leading space. So "[Fragrance] by [Brand] and" becomes "Rosa Antica
// and", without a gap, while a format with no placeholder comes back unchanged.
TEST_F(NotStockedTest, BasedOnTextNamesTheFragranceOnly)
{
    const struct { const char* format; const char* expected; } cases[] = {
        {"We don’t carry [Fragrance] by [Brand], but these share its spirit.", "We don’t carry Rosa Antica, but these share its spirit."},
        {"Nous ne proposons pas %@ ici.", "Nous ne proposons pas Rosa Antica ici."},
        {"%@ · [Fragrance] by [Brand] and [Fragrance] by [Brand]", "Rosa Antica · Rosa Antica and Rosa Antica"},
        {"No placeholder at all", "No placeholder at all"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OlvyNotStockedViewController::basedOnText(QString::fromUtf8(c.format), QStringLiteral("Rosa Antica")),
            QString::fromUtf8(c.expected));

    // The first table feeds formats straight to the helper; this one goes through the opened
    // screen and so covers the translated texts as well. The expected strings are decoded as UTF-8
    // because they contain typographic apostrophes.
    const struct { const char* language; const char* expected; } shown[] = {
        {"en", "We don’t carry Rosa Antica, but these four fragrances share its spirit."},
        {"nl", "Rosa Antica hebben we in deze winkel niet, maar deze vier geuren ademen dezelfde sfeer."},
    };
    for (const auto& s : shown) {
        setLanguage(QString::fromLatin1(s.language));
        EXPECT_EQ(open(11)->basedOnLabel->text(), QString::fromUtf8(s.expected));
    }
}

TEST_F(NotStockedTest, OneOutOfStockEventPerAppearanceAndTheSameCardsOnReturn)
{
    processAnalytics().trackerWithTrackingId(QStringLiteral("UA-test"));
    // Hits are selected by type, action and label, so other recorded hits do not disturb the
    // count. Each match is also checked for its category, its missing value and the screen it was
    // sent from.
    const auto events = [](const QString& label) {
        int count = 0;
        for (const Hit& hit : recordedHits()) {
            if (hit.type == Hit::Type::Event && hit.action == QLatin1String("out_of_stock") && hit.label == label) {
                EXPECT_EQ(hit.category, QStringLiteral("ui_action"));
                EXPECT_FALSE(hit.value);
                EXPECT_EQ(hit.screenName, QStringLiteral("Not Stocked"));
                ++count;
            }
        }
        return count;
    };
    // Counting starts from what is already recorded, so the expectations below are differences and
    // hold even if the list is not empty at this point.
    const int earlier = events(QStringLiteral("Marine Nuit"));
    OlvyNotStockedViewController* screen = open(10);
    EXPECT_EQ(events(QStringLiteral("Marine Nuit")), earlier + 1);
    const QList<Button*> shown = cards(screen);
    const QList<Recommendation> drawn = screen->recommendations;

    // Opening the screen was the first visit, hence the start at 2. Pushing a plain controller
    // covers the screen and popping it makes the screen appear again, so the loop ends at earlier
    // + 3.
    for (int visit = 2; visit <= 3; ++visit) {
        screen->navigationController()->pushViewController(new ViewController, false);
        settle();
        screen->navigationController()->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(events(QStringLiteral("Marine Nuit")), earlier + visit);
        // The lists hold pointers, so this demands the very same buttons and not new ones showing
        // the same names.
        EXPECT_EQ(cards(screen), shown) << "coming back keeps the cards";
        EXPECT_EQ(screen->recommendations, drawn);
    }
    tap(screen->matchButton);
    EXPECT_EQ(events(QStringLiteral("Marine Nuit")), earlier + 3) << "a new match is no appearance";
}

TEST_F(NotStockedTest, CardTapOpensThatFragrancesDetails)
{
    Storyboard& storyboard = Storyboard::named(scenes::kStoryboard);
    std::optional<Fragrance> opened;
    // Takes the place of the real details screen and writes the fragrance it is handed into the
    // test's own variable, so the result can be read whatever happens to the controller.
    struct Details : ViewController, FragranceDestination {
        explicit Details(std::optional<Fragrance>& into) : m_into(into) {}
        void setFragrance(const Fragrance& given) override { m_into = given; }
        std::optional<Fragrance>& m_into;
    };
    storyboard.addScene(scenes::kFragranceDetails, [&opened] { return new Details(opened); });
    // The card number doubles as the seed, so each position is tried on a separately seeded draw.
    for (int card = 1; card <= 4; ++card) {
        OlvyNotStockedViewController* screen = open(11, unsigned(card));
        // Clearing the variable first keeps the fragrance from the previous round from passing for
        // this round's result.
        opened.reset();
        tap(cards(screen).at(card - 1));
        ASSERT_TRUE(opened) << "card " << card;
        EXPECT_EQ(opened->fragranceId, screen->recommendations.at(card - 1).recommendationFragranceId);
        EXPECT_NE(screen->navigationController()->topViewController(), screen);
    }
    // The scene's factory holds a reference to the local `opened`, so it has to be removed before
    // that variable goes out of scope.
    storyboard.clear();
}

TEST_F(NotStockedTest, FamilyButtonListsTheFamilysStockedFragrancesUnderItsBanner)
{
    const struct { const char* language; qint64 fragrance; const char* title; const char* button; } cases[] = {
        {"en", 10, "Citrus", "EXPLORE THE CITRUS FAMILY"},
        {"nl", 11, "Bloemig", "ONTDEK DE GEURFAMILIE BLOEMIG"},
    };
    for (const auto& c : cases) {
        setLanguage(QString::fromLatin1(c.language));
        OlvyNotStockedViewController* screen = open(c.fragrance);
        EXPECT_EQ(screen->familyButton->title(), QString::fromUtf8(c.button));
        tap(screen->familyButton);
        // The cast yields null if the tap led nowhere or to another kind of screen, and the
        // assertion then stops before the list is used.
        auto* list = qobject_cast<OlvyFragrancesResultsViewController*>(screen->navigationController()->topViewController());
        ASSERT_TRUE(list) << c.language;
        const QList<Fragrance> expected = FragranceManager().findFragrancesForFamily(*screen->family, QString::fromLatin1(c.language));
        ASSERT_FALSE(expected.isEmpty());
        QStringList got, want;
        for (const Fragrance& f : list->fragrances)
            got.append(f.name.value_or(QString()));
        for (const Fragrance& f : expected) {
            want.append(f.name.value_or(QString()));
            // Fragrance 10 is itself in the Citrus family with stocked 0, and 11 and 12 are in
            // Floral likewise, so a query that ignored the flag would be caught here.
            EXPECT_TRUE(f.stocked);
        }
        EXPECT_EQ(got, want);
        EXPECT_FALSE(list->headerImage.isNull());
        // The list shows the family's name as the catalogue spells it in the chosen language,
        // "Bloemig", while the button carries it in capitals, "BLOEMIG".
        EXPECT_EQ(list->headerTitle, QString::fromUtf8(c.title));
    }

    // Before a draw of four no family is known: the button is hidden and the list would be empty.
    setLanguage(QStringLiteral("en"));
    OlvyNotStockedViewController* few = open(12);
    EXPECT_TRUE(few->familyButton->isHidden());
    // A hidden button cannot be tapped, so the segue is started directly. With only three matching
    // suggestions there is no family to look up, and the list has to open empty and without a
    // banner.
    few->performSegueWithIdentifier(segues::kShowStyle, few);
    settle();
    auto* list = qobject_cast<OlvyFragrancesResultsViewController*>(few->navigationController()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->fragrances.isEmpty());
    EXPECT_TRUE(list->headerImage.isNull());
}

} // namespace
} // namespace olvy::test
