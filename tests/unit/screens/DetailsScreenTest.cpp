/*
 * Tests the fragrance details screen, the pyramid screen behind its name and the rules both draw
 * on, against a ten-fragrance catalogue written into the test home's bundle before the screens
 * open. A test opens a screen by fragrance id, which loads the record and pushes the screen, then
 * taps it either through its handler or with real touches on the window. Lists opened by a tap are
 * read and popped again, so that the next step finds the details screen on top. The database
 * helper is shared by the whole process, so its connection has to be closed before a catalogue is
 * written or changed. Later tests add computed suggestions to the same catalogue and compare the
 * screens with those built from editorial rows alone.
 */
#include "Contrast.h"
#include "ScreensFixture.h"

#include "ComputedRecommendations.h"
#include "app/OlvyNewFragranceCollectionViewCell.h"
#include "app/ScreenStyle.h"
#include "data/FragranceManager.h"
#include "discovery/RecommendationManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/Outbox.h"
#include "platform/foundation/SystemLog.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "screens/FragranceHeaderLine.h"
#include "screens/OlvyFragranceDetailsViewController.h"
#include "screens/OlvyFragrancesResultsViewController.h"
#include "screens/OlvyPyramidViewController.h"

namespace olvy {
namespace {

using test::settle;
using Details = OlvyFragranceDetailsViewController;

// Three fragrances to open, one of each gender: 101 masculine, described by notes, with a style
// and a family in the table; 102 feminine, described by accords, without note or style, two
// suggestions of its own gender; 103 shared, of a family outside the table, no story; 110 of a
// brand, family and story the catalogue lacks. Every
// column holds a value of its own, so that a swapped field shows.
const char* kDetailsCatalogue = R"sql(
insert into brand (id, name, eng_search) values (11, 'Maison Ferrant', 'MAISON FERRANT'),
  (12, 'Studio Kessel', 'STUDIO KESSEL'), (13, 'Atelier Brun', 'ATELIER BRUN');
insert into family values (11, 'Aromatic Fougere', 'fresh group', 6, 'Fougère aromatique', 'Aromatische varen', 1700000001),
  (0, 'Water', 'marine group', 2, 'Eau', 'Waterig', 1700000002), (40, 'Green Tea', 'leafy group', 9, 'Thé vert', 'Groene thee', 1700000003);
insert into note values (21, 'Iris', 'Iris pâle', 'Lisbloem', 4, 1700000004), (22, 'Fig Leaf', 'Feuille de figuier', 'Vijgenblad', 7, 1700000005);
insert into story values (31, 'Smoke drifts over a blue evening.', 'La fumée flotte sur un soir bleu.', 'Rook drijft over een blauwe avond.', 1700000006),
  (32, 'Rose petals in morning light.', 'Des pétales de rose au matin.', 'Rozenblaadjes in het ochtendlicht.', 1700000007);
insert into fragrance (id, name, pronunciation, brand_id, gender_id, family_id, note_id, year, show_notes, story_id, stocked, eng_search) values
  (101, 'Cendre Bleue', 'sahn-druh&NBSP;BLUH&nbsp;', 11, 2, 11, 21, 2014, 1, 31, 1, 'CENDRE BLEUE'),
  (102, 'Lune Rose', null, 12, 1, 0, 0, 2009, 0, 32, 1, 'LUNE ROSE'),
  (103, 'Terre Commune', null, 13, 3, 40, 22, 0, 1, 0, 1, 'TERRE COMMUNE'),
  (104, 'Ambre Nuit', null, 12, 2, 11, 22, 2001, 1, 32, 1, 'AMBRE NUIT'),
  (105, 'Bois Clair', null, 13, 2, 11, 21, 2002, 1, 31, 1, 'BOIS CLAIR'),
  (106, 'Cuir Doux', null, 11, 2, 0, 22, 2003, 0, 32, 1, 'CUIR DOUX'),
  (107, 'Vert Sauvage', null, 12, 2, 40, 21, 2004, 1, 31, 1, 'VERT SAUVAGE'),
  (108, 'Fleur Blanche', null, 13, 1, 0, 22, 2005, 1, 32, 1, 'FLEUR BLANCHE'),
  (109, 'Poudre Douce', null, 11, 1, 11, 21, 2006, 1, 31, 0, 'POUDRE DOUCE'),
  (110, 'Sel Marin', null, 99, 2, 77, 21, 2015, 1, 33, 1, 'SEL MARIN');
-- parent, suggestion, family, note, sub-note, line, priority, gender
insert into recommendation values
  (101, 104, 11, 22, 1, 1, 1, 2), (101, 105, 11, 21, 2, 1, 2, 2), (101, 108, 0, 22, 3, 1, 3, 1), (101, 106, 0, 22, 4, 2, 1, 2),
  (101, 105, 11, 21, 5, 2, 2, 2), (101, 107, 40, 21, 6, 2, 3, 2), (101, 999, 0, 0, 7, 3, 1, 1), (101, 109, 11, 21, 8, 3, 2, 1),
  (102, 108, 0, 22, 9, 1, 1, 1), (102, 106, 0, 22, 10, 1, 2, 2), (102, 109, 11, 21, 11, 1, 3, 1),
  (103, 107, 40, 21, 12, 2, 1, 1), (103, 104, 11, 22, 13, 1, 2, 2), (103, 106, 0, 22, 14, 1, 1, 3),
  (110, 105, 11, 21, 15, 4, 4, 2);
insert into style values (4, 'Breezy', 'Aérien', 'Luchtig');
insert into style_recommendation values (2, 101, 4, 1), (2, 104, 4, 2), (2, 107, 4, 3);
insert into note_consolidated values (71, 'Pink Pepper', 'Poivre rose', 'Roze peper', 1700000008),
  (72, 'Cardamom', 'Cardamome', 'Kardemom', 1700000009), (73, 'Cedar', 'Cèdre', 'Ceder', 1700000010),
  (74, 'Labdanum', 'Ciste', 'Labdanumhars', 1700000011);
insert into pyramid values (61, 'pink pepper', 1700000012, 71), (62, 'cardamom', 1700000013, 72),
  (63, 'cedar', 1700000014, 73), (64, 'labdanum', 1700000015, 74);
-- fragrance, pyramid, band, dominant, impressions, modified, consolidated note
insert into pyramid_fragrance_link values (101, 61, 1, 1, 0, 1700000016, 71), (101, 62, 2, 0, 1, 1700000017, 72),
  (101, 64, 3, 1, 1, 1700000018, 74), (101, 63, 3, 0, 0, 1700000019, 73), (105, 63, 3, 1, 0, 1700000020, 73),
  (101, 65, 2, 0, 0, 1700000021, 75);
insert into accord values (81, 'Powdery', 1700000022, 0), (82, 'Ambery', 1700000023, 0);
insert into accord_fragrance_link values (102, 82, 1, 1, 0, 1700000024, 0), (102, 81, 2, 0, 1, 1700000025, 0),
  (106, 81, 3, 1, 1, 1700000026, 0), (102, 83, 4, 0, 0, 1700000027, 0);
insert into data_update values (1);
)sql";

// A fragrance without a name adds an empty string instead of being skipped, so the list keeps its
// length and the gap shows in a comparison.
QStringList names(const QList<Fragrance>& fragrances)
{
    QStringList list;
    for (const Fragrance& fragrance : fragrances)
        list.append(fragrance.name.value_or(QString()));
    return list;
}

// Derived from the shared screens fixture, which supplies `home` and `window`. The base
// constructor has run by the time this one writes the catalogue, so the bundle path is already
// known.
class DetailsScreenTest : public test::ScreensTest {
public:
    DetailsScreenTest()
    {
        // Close first, then write: a connection left open from earlier work could go on serving
        // the old data after the file has been written.
        DatabaseHelper::sharedInstance().closeDatabase();
        test::createCatalogue(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")),
            QString::fromUtf8(kDetailsCatalogue));
    }

    Details* open(qint64 fragranceId)
    {
        // The record is loaded in English whatever language the test has set. The id must exist in
        // the catalogue, because the callback below dereferences the result; EXPECT only records
        // the failure, as ASSERT cannot be used in a function that returns a pointer.
        const std::optional<Fragrance> fragrance = FragranceManager().findFragrance(fragranceId, QStringLiteral("en"));
        EXPECT_TRUE(fragrance);
        return push<Details>(scenes::kFragranceDetails, [&](Details* screen) { screen->setFragrance(*fragrance); });
    }
    // Null when the window's root is not a navigation controller, so the callers here rely on the
    // fixture having installed one.
    NavigationController* navigation() const { return qobject_cast<NavigationController*>(window->rootViewController()); }

    // The grid's eight tiles, row by row.
    static QList<View*> tiles(Details* screen)
    {
        // The result can be shorter than eight, and is empty when the screen built no grid. Tests
        // that index it check the size first or use value(), which gives null past the end.
        QList<View*> found;
        for (int place = 0; place < 8; ++place) {
            View* tile = screen->contentView->findChild<View*>(QStringLiteral("tile%1").arg(place), Qt::FindDirectChildrenOnly);
            // A view taken off the screen may still be a QObject child of the content view.
            // Checking the superview as well keeps such a leftover from being counted as a visible
            // tile.
            if (tile && tile->superview() == screen->contentView)
                found.append(tile);
        }
        return found;
    }
    static QList<int> tileTags(Details* screen)
    {
        // An empty place is a plain View and not a Button. It is reported as -1 because 0 is a
        // real tag, the one of the family button.
        QList<int> tags;
        for (View* tile : tiles(screen))
            tags.append(qobject_cast<Button*>(tile) ? tile->tag() : -1);
        return tags;
    }
    static QString cardName(View* tile)
    {
        // Buttons and empty places hold no card and give an empty string, so a list of card names
        // lines up with the grid positions.
        auto* card = tile->findChild<OlvyNewFragranceCollectionViewCell*>();
        if (!card)
            return {};
        // Any pending layout of the card is carried out before its label is read.
        card->layoutIfNeeded();
        return card->fragranceNameLabel->text();
    }
    // Taps the grid tile with `tag` as its recogniser reports it.
    void tapTile(Details* screen, int tag)
    {
        // The first match wins. That matters for tag 7, which two tiles carry when the fourth card
        // also takes the place of the style button.
        for (View* tile : tiles(screen)) {
            if (qobject_cast<Button*>(tile) && tile->tag() == tag) {
                // Calls the handler directly with the tile's first recogniser. No hit testing
                // takes place, so a tile below the visible part of the screen can be tapped
                // without scrolling; touch() is the helper that goes through the window.
                screen->buttonTapped(tile->gestureRecognizers().first());
                settle();
                return;
            }
        }
        // Records the failure but does not stop the test, so the checks that follow still run
        // against an unchanged screen.
        ADD_FAILURE() << "no tile with tag " << tag;
    }
    // Where a toggle's icon is drawn, in the coordinates of the toggle's superview.
    static QRectF iconFrame(const View* toggle)
    {
        // The icon is taken to be the toggle's first subview. Its frame is relative to the toggle,
        // so adding the toggle's top left corner gives superview coordinates: an icon at (3, 3) in
        // a toggle at (300, 200) is drawn at (303, 203). Without a subview the result is an empty
        // rectangle.
        const View* icon = toggle->subviews().value(0);
        return icon ? icon->frame().translated(toggle->frame().topLeft()) : QRectF();
    }
    // A finger down and up at `point` of `view`.
    void touch(View* view, const QPointF& point)
    {
        // Converting to a null view gives window coordinates. The window then decides what lies
        // under the point, so the touch reaches `view` only if nothing covers it, and a point
        // outside its bounds tests what happens next to it.
        const QPointF canvas = view->convertPointToView(point, nullptr);
        window->dispatchTouch(Touch::Phase::Began, canvas);
        window->dispatchTouch(Touch::Phase::Ended, canvas);
        settle();
    }
    // What the result list on top received.
    struct Handed {
        QStringList fragrances;
        QString title;
        QString headerImage;
        QString headerTitle;
        // Compares all four members, so a banner left over from an earlier tap fails a test even
        // when the fragrances are right.
        bool operator==(const Handed&) const = default;
    };
    // Reading the list also removes it: the controller is popped, which puts the details screen
    // back on top for the next tap. Calling this twice after one tap therefore gives the marker
    // below the second time.
    Handed handedToList()
    {
        auto* list = qobject_cast<OlvyFragrancesResultsViewController*>(navigation()->topViewController());
        // With another screen on top the result is a marker text instead of a crash, so the
        // comparison fails with a readable reason, and nothing is popped.
        if (!list)
            return {{QStringLiteral("no result list on top")}, {}, {}, {}};
        // Everything is copied out before the pop, after which the list controller may be gone.
        Handed handed{names(list->fragrances), list->title(), list->headerImage.name(), list->headerTitle};
        navigation()->popViewControllerAnimated(false);
        settle();
        return handed;
    }
    static int countNamed(View* parent, const QString& name)
    {
        // Counts direct subviews, so a second view added under the same name is noticed, where a
        // findChild lookup would return one and hide the other.
        int count = 0;
        for (View* view : parent->subviews())
            count += view->objectName() == name ? 1 : 0;
        return count;
    }
    static QStringList rows(Details* screen)
    {
        // Asks the screen for its rows as the table would, so the answer covers the whole list and
        // does not depend on which cells are currently drawn.
        QStringList texts;
        const int count = screen->numberOfRowsInSection(screen->pyramidTableView, 0);
        for (int row = 0; row < count; ++row)
            texts.append(screen->cellForRowAtIndexPath(screen->pyramidTableView, IndexPath::forRow(row, 0))->textLabel()->text());
        return texts;
    }
};

// GoogleTest prints a failed comparison through this operator and finds it by the argument's type,
// so it has to stay in the same namespace as the fixture that declares Handed.
std::ostream& operator<<(std::ostream& out, const DetailsScreenTest::Handed& handed)
{
    return out << "[" << handed.fragrances.join(QStringLiteral(", ")).toStdString() << "] \"" << handed.title.toStdString()
               << "\" image \"" << handed.headerImage.toStdString() << "\" banner \"" << handed.headerTitle.toStdString() << "\"";
}

TEST(DetailsRulesTest, FamilyKeyScentKeyAndBandOfATap)
{
    // A name containing "aromatic" in any case is reduced to that one word, whatever surrounds it.
    // Other names are put in lower case and lose their spaces: "Woody Oriental Deep" becomes
    // "woodyorientaldeep".
    const struct { const char* safeName; const char* key; } families[] = {
        {"Aromatic Fougere", "aromatic"}, {"FRESH AROMATICS", "aromatic"}, {"Fougère aRoMaTiC", "aromatic"},
        {"Soft Oriental", "softoriental"}, {"Woody Oriental Deep", "woodyorientaldeep"}, {"Water", "water"}};
    for (const auto& c : families)
        EXPECT_EQ(Details::familyKey(QString::fromUtf8(c.safeName)), QString::fromLatin1(c.key)) << c.safeName;

    // The button offers the opposite gender: 1 is feminine in this catalogue and gets the
    // masculine text, 2 the reverse. Both 3 and the unknown 0 fall back to the shared text.
    const struct { qint64 gender; const char* key; } genders[] = {{1, "fragrance.sex.masculine.button_scent"},
        {2, "fragrance.sex.feminine.button_scent"}, {3, "fragrance.sex.shared.button_scent"}, {0, "fragrance.sex.shared.button_scent"}};
    for (const auto& c : genders)
        EXPECT_EQ(Details::scentButtonKey(c.gender), QString::fromLatin1(c.key)) << c.gender;

    // The bands are thirds of the height, and a boundary belongs to the band below it: of 360,
    // 119.99 is band 1 and 120 is band 2. The bottom edge itself stays in band 3 and does not run
    // on to a fourth. The quotients of 100 check that rounding in float does not move a tap on the
    // boundary into the band above.
    const struct { float y; float height; int band; } taps[] = {{0, 360, 1}, {119.99f, 360, 1}, {120, 360, 2}, {239.99f, 360, 2},
        {240, 360, 3}, {360, 360, 3}, {100.0f / 3.0f, 100, 2}, {200.0f / 3.0f, 100, 3}, {33.333f, 100, 1}};
    for (const auto& c : taps)
        EXPECT_EQ(Details::pyramidBandForTap(c.y, c.height), c.band) << c.y << " of " << c.height;
}

TEST(DetailsRulesTest, HeaderLineLeavesOutMissingFieldsWithTheirSeparator)
{
    // A plain TEST has no fixture to set up the application, and the fonts created next need one.
    test::application();
    const QFont plain = Font::helveticaNeue(15);
    const QFont italic = Font::helveticaNeueItalic(15);
    const struct {
        QList<std::optional<QString>> fields;
        bool italicLast;
        const char* text;
        // The offset counts the separators, three characters each. In the first case 14 for the
        // brand, 4 for the year and 16 for the family plus 3 x 3 give 43; without the brand it is
        // 4 + 16 + 2 x 3 = 26. A missing last field gives -1, since the italics do not pass to the
        // field before it.
        int italicFrom; // -1: no italic run
    } cases[] = {
        {{"Maison Ferrant", "2014", "Aromatic Fougere", "Iris"}, true, "Maison Ferrant • 2014 • Aromatic Fougere • Iris", 43},
        {{"Maison Ferrant", "2014", "Aromatic Fougere", std::nullopt}, true, "Maison Ferrant • 2014 • Aromatic Fougere", -1},
        {{std::nullopt, "2014", "Aromatic Fougere", "Iris"}, true, "2014 • Aromatic Fougere • Iris", 26},
        {{"Maison Ferrant", std::nullopt, QString(), "Iris"}, true, "Maison Ferrant • Iris", 17},
        {{"Maison Ferrant", "2014", "Iris"}, false, "Maison Ferrant • 2014 • Iris", -1},
        {{std::nullopt, std::nullopt, std::nullopt}, true, "", -1},
    };
    for (const auto& c : cases) {
        // The line is built from the fields in order. An empty string counts as missing just like
        // nullopt, as the fourth case shows with its family.
        const AttributedString line = fragranceHeaderLine(c.fields, plain, italic, c.italicLast);
        EXPECT_EQ(line.text(), QString::fromUtf8(c.text));
        QList<int> italicStarts;
        for (const AttributedString::Run& run : line.runs()) {
            if (run.font && run.font->italic()) {
                italicStarts.append(run.start);
                // An italic run has to reach the end of the text, which together with its start
                // pins it to exactly the last field.
                EXPECT_EQ(run.start + run.length, line.text().size()) << c.text;
            }
        }
        // Comparing lists rather than a single position also catches a second italic run or one
        // where none belongs.
        EXPECT_EQ(italicStarts, c.italicFrom < 0 ? QList<int>{} : QList<int>{c.italicFrom}) << c.text;
    }
    // Year 0 means that no year is known. Returning nullopt lets the header line drop the field
    // together with its separator instead of printing a zero.
    EXPECT_EQ(headerYear(0), std::nullopt);
    EXPECT_EQ(headerYear(1998), QStringLiteral("1998"));
}

TEST_F(DetailsScreenTest, HeaderGenderAndSimilarFragrancesFollowTheGender)
{
    // The suggestions differ by list. For 101 the rows of gender 2 are 104, 105, 106, 105 and 107,
    // and the repeated 105 is dropped; the rows of gender 1 are 108, 999 and 109, of which 999 is
    // not in the catalogue. Fragrance 109 is unstocked and is still listed, so these lists are not
    // filtered by stock.
    const struct {
        qint64 id;
        const char* header;
        const char* italic; // the italic part of the header line
        const char* icon;
        QStringList similar;
        const char* scentTitle;
        QStringList scentList;
    } cases[] = {
        // Masculine: own gender 2 (stored order, the second Bois Clair dropped), the scent button the women's list.
        {101, "Maison Ferrant • 2014 • Aromatic Fougere • Iris", "Iris", "male", {"Ambre Nuit", "Bois Clair", "Cuir Doux", "Vert Sauvage"},
            "The same spirit, for her", {"Fleur Blanche", "Poudre Douce"}},
        // Feminine: no note, so three fields and no italics; the missing suggestion skipped.
        {102, "Studio Kessel • 2009 • Water", "", "female", {"Fleur Blanche", "Poudre Douce"}, "The same spirit, for him", {"Cuir Doux"}},
        // Shared: every gender in line and priority order; no year.
        {103, "Atelier Brun • Green Tea • Fig Leaf", "Fig Leaf", "unisex_shared", {"Cuir Doux", "Ambre Nuit", "Vert Sauvage"},
            "The same spirit, for everyone", {"Cuir Doux", "Ambre Nuit", "Vert Sauvage"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Details* screen = open(c.id);
        EXPECT_EQ(screen->thingsLabel->text(), QString::fromUtf8(c.header));
        // Stays empty when no run is italic, which is what 102 expects: it has no note, so its
        // last field is the family in plain type.
        QString italic;
        for (const AttributedString::Run& run : screen->thingsLabel->attributedText().runs()) {
            if (run.font && run.font->italic())
                italic = screen->thingsLabel->text().mid(run.start, run.length);
        }
        EXPECT_EQ(italic, QString::fromUtf8(c.italic));
        EXPECT_EQ(screen->genderImageView->automationImageName(), QString::fromLatin1(c.icon));

        QStringList similar;
        // A recommendation carries an id and no name, so the record is looked up. All ids left in
        // this list must exist, because the result is dereferenced.
        for (const Recommendation& recommendation : screen->recommendations)
            similar.append(FragranceManager().findFragrance(recommendation.recommendationFragranceId, QStringLiteral("en"))->name.value_or(QString()));
        EXPECT_EQ(similar, c.similar);

        // The scent button has the last place of the grid. value() gives null for a shorter grid,
        // and the assertion then ends the test before the tile is used.
        View* scent = tiles(screen).value(7);
        ASSERT_TRUE(scent);
        EXPECT_EQ(scent->tag(), Details::kScentTag);
        // The title is found by position, as the third subview of the tile, so reordering the
        // tile's subviews breaks this check.
        EXPECT_EQ(qobject_cast<Label*>(scent->subviews().value(2))->text(), QString::fromUtf8(c.scentTitle));
        // The list behind the button is not the one shown in the cards: for 101 it holds the
        // gender 1 suggestions, while 103, being shared, gets the same three in both.
        tapTile(screen, Details::kScentTag);
        EXPECT_EQ(handedToList().fragrances, c.scentList);
    }
}

TEST_F(DetailsScreenTest, GridPlacesCardsAndButtonsByRowAndColumn)
{
    const struct {
        qint64 id;
        // Tags identify what a tile does: 0 family, 2 brand, 3 scent, 9 style and 4 to 7 the four
        // cards. The expected list reads the first row of four from left to right, then the
        // second.
        QList<int> tags; // -1: an empty tile
        QStringList cards;
        // A null image name means that the check is skipped, because that place is empty or its
        // family has no entry in the family table.
        const char* familyImage;
        const char* styleImage;
    } cases[] = {
        // With a style: family, card 1, brand, card 2 / card 3, style, card 4, scent.
        {101, {0, 4, 2, 5, 6, 9, 7, 3}, {"", "Ambre Nuit", "", "Bois Clair", "Cuir Doux", "", "Vert Sauvage", ""}, "button_aromatic",
            "button_fresh"},
        // Two suggestions and no style: the places of cards 3 and 4 (twice) stay empty.
        {102, {0, 4, 2, 5, -1, -1, -1, 3}, {"", "Fleur Blanche", "", "Poudre Douce", "", "", "", ""}, "button_water", nullptr},
        // Three suggestions, no style: the fourth card's two places stay empty, no card repeats.
        {103, {0, 4, 2, 5, 6, -1, -1, 3}, {"", "Cuir Doux", "", "Ambre Nuit", "Vert Sauvage", "", "", ""}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Details* screen = open(c.id);
        // Frames are settled by layout, so the pending pass has to run before positions are
        // compared.
        window->layoutIfNeeded();
        const QList<View*> grid = tiles(screen);
        // Stops here if the grid is incomplete, because the lines below index all eight places.
        ASSERT_EQ(grid.size(), 8);
        EXPECT_EQ(tileTags(screen), c.tags);
        QStringList cards;
        for (View* tile : grid)
            cards.append(cardName(tile));
        EXPECT_EQ(cards, c.cards);
        if (c.familyImage) {
            EXPECT_EQ(grid[0]->subviews().first()->automationImageName(), QString::fromLatin1(c.familyImage));
        }
        if (c.styleImage) {
            EXPECT_EQ(grid[5]->subviews().first()->automationImageName(), QString::fromLatin1(c.styleImage));
        }

        // Positions are measured from the heading, since the height of the text above it varies.
        // Place 6, for example, is column 6 % 4 = 2 and row 6 / 4 = 1, so its tile starts at x =
        // 512, 350 below the first row.
        const qreal firstRow = screen->similarFragrancesLabel->frame().bottom() + 16;
        for (int place = 0; place < 8; ++place) {
            const int column = place % 4;
            const int row = place / 4;
            EXPECT_EQ(grid[place]->frame(), QRectF(256 * column, firstRow + 350 * row, 256, 350)) << place;
        }
        // The content ends with the grid, and the last row can be scrolled fully into view.
        EXPECT_EQ(screen->contentScrollView->contentSize(), QSizeF(1024, grid[7]->frame().bottom()));
        const QRectF shown = screen->contentScrollView->frame();
        EXPECT_EQ(shown, screen->view()->bounds());
        // Asking for an absurdly large offset returns the furthest one the scroll view allows.
        // Adding the visible height must then give the lower edge of the grid, or the last row
        // would be cut off or followed by a gap.
        const QPointF end = screen->contentScrollView->clampedOffset(QPointF(0, 1e6));
        EXPECT_EQ(end.y() + shown.height(), grid[7]->frame().bottom());
    }
}

TEST_F(DetailsScreenTest, MissingBrandAndFamilyLeaveTheirFieldsAndButtonsOut)
{
    // Fragrance 110 refers to brand 99, family 77 and story 33, and the catalogue has none of
    // them. Its year and note 21 do exist and are all the header line can show.
    Details* screen = open(110);
    EXPECT_EQ(screen->thingsLabel->text(), QStringLiteral("2015 • Iris"));
    EXPECT_EQ(screen->detailsLabel->text(), QString());
    // Missing data empties a place but does not move the others: the single suggestion keeps the
    // first card's place and the scent button the last one.
    EXPECT_EQ(tileTags(screen), (QList<int>{-1, 4, -1, -1, -1, -1, -1, 3}));
    EXPECT_EQ(cardName(tiles(screen)[1]), QStringLiteral("Bois Clair"));
    // The empty places are plain white tiles with the card's hairline.
    View* empty = tiles(screen)[0];
    EXPECT_EQ(empty->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(empty->borderWidth(), 1);
    EXPECT_TRUE(empty->subviews().isEmpty());
}

TEST_F(DetailsScreenTest, NoSuggestionsShowTheLabelAndNoTiles)
{
    // No recommendation row has 105 as its parent, and the catalogue holds no computed ones yet.
    // Then the family, brand and scent buttons are left out along with the cards, not just the
    // cards.
    Details* screen = open(105);
    window->layoutIfNeeded();
    EXPECT_TRUE(screen->recommendations.isEmpty());
    EXPECT_TRUE(tiles(screen).isEmpty());
    // Searches at any depth and by type, so it also catches a button that was built but not named
    // or placed as a tile.
    EXPECT_TRUE(screen->contentView->findChildren<Button*>().isEmpty());
    EXPECT_FALSE(screen->similarFragrancesLabel->isHidden());
    // Without a grid the scrolled content ends 16 points under the heading.
    EXPECT_EQ(screen->contentScrollView->contentSize().height(), screen->similarFragrancesLabel->frame().bottom() + 16);
}

TEST_F(DetailsScreenTest, UpperHalfKeepsItsSizesAndMargins)
{
    Details* screen = open(101);
    window->layoutIfNeeded();
    const QRectF name = screen->fragranceNameLabel->frame();
    EXPECT_EQ(name.left(), 80);
    EXPECT_EQ(name.top(), 40);
    EXPECT_EQ(name.width(), 500);
    // This frame ends at 40 + 360 = 400, the figure the heading's position is measured from
    // further down.
    EXPECT_EQ(screen->fragranceImageView->frame(), QRectF(660, 40, 250, 360));
    EXPECT_NEAR(screen->thingsLabel->frame().center().x(), name.center().x(), 0.01);
    EXPECT_EQ(screen->thingsLabel->frame().top(), name.bottom() + 16);
    EXPECT_EQ(screen->genderImageView->frame().left(), screen->thingsLabel->frame().right() + 16);
    // The label's own height is used on the right, so the line checks position and width and
    // leaves the height to the text.
    EXPECT_EQ(screen->detailsLabel->frame(), QRectF(80, screen->thingsLabel->frame().bottom() + 16, 500, screen->detailsLabel->frame().height()));
    EXPECT_EQ(screen->detailsLabel->text(), QStringLiteral("Smoke drifts over a blue evening."));
    EXPECT_EQ(screen->detailsLabel->attributedText().lineSpacing(), 12);
    // The gap is measured to the drawn icon. The toggle view around it is larger, to take taps
    // beside the icon, so its own top lies higher.
    EXPECT_EQ(iconFrame(screen->pyramidHolderView).top(), screen->detailsLabel->frame().bottom() + 16);
    EXPECT_NEAR(screen->pyramidHolderView->frame().center().x(), screen->detailsLabel->frame().center().x(), 0.01);
    // The heading stands 80 below the picture here because the short story ends above that point.
    // A longer text column pushes it down, as the long story tests show.
    EXPECT_EQ(screen->similarFragrancesLabel->frame().top(), 400 + 80);
    EXPECT_NEAR(screen->similarFragrancesLabel->frame().center().x(), 512, 0.01);
    EXPECT_EQ(screen->similarFragrancesLabel->text(), QStringLiteral("YOU MAY ALSO LIKE"));
    // Home, a 40-point space and the share button.
    const QList<BarButtonItem*> items = screen->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2], screen->shareButtonItem());
    EXPECT_EQ(items[2]->customView()->automationImageName(), QStringLiteral("button_sendto"));
}

TEST_F(DetailsScreenTest, EveryTileHandsItsListOverIncludingWhatEarlierTapsLeft)
{
    Details* screen = open(101);
    // Records the log from here on, so that the tags tapped can be compared in order at the end.
    // The order of the taps matters too, because the screen keeps its banner image and title from
    // one tap to the next.
    SystemLog::Capture log;
    // Family: the family's stocked fragrances under its banner from the family table.
    tapTile(screen, Details::kFamilyTag);
    // Family 11 also holds Poudre Douce, which is unstocked and therefore missing here. The list
    // title uses the family's full name, while the banner title comes from the family table.
    const Handed family{{"Ambre Nuit", "Bois Clair", "Cendre Bleue"}, "Aromatic Fougere fragrances", "header_aromatic", "Aromatic"};
    EXPECT_EQ(handedToList(), family);
    // Scent after family: the banner goes and the list is titled by the tile, a heading it shows.
    tapTile(screen, Details::kScentTag);
    // The scent list must clear the banner the family tap set; otherwise it would appear under
    // "Aromatic".
    EXPECT_EQ(handedToList(), (Handed{{"Fleur Blanche", "Poudre Douce"}, "The same spirit, for her", "", ""}));
    // Style: the style's fragrances under its banner, titled like the brand's list.
    tapTile(screen, Details::kStyleTag);
    // Although the list comes from the style, its title names the brand. The banner title is the
    // style's own name.
    EXPECT_EQ(handedToList(), (Handed{{"Ambre Nuit", "Cendre Bleue", "Vert Sauvage"}, "Fragrances by Maison Ferrant", "header_fresh", "Breezy"}));
    // Brand: its stocked fragrances, no banner.
    tapTile(screen, Details::kBrandTag);
    // Expecting an empty image and title right after the style tap proves that the brand's list
    // clears the banner as well. Brand 11 also has the unstocked Poudre Douce, which is left out.
    EXPECT_EQ(handedToList(), (Handed{{"Cendre Bleue", "Cuir Doux"}, "Fragrances by Maison Ferrant", "", ""}));
    EXPECT_EQ(log.lines().filter(QStringLiteral("I have been tapped:")),
        (QStringList{"I have been tapped: 0", "I have been tapped: 3", "I have been tapped: 9", "I have been tapped: 2"}));

    // A family outside the family table keeps the banner an earlier tap left.
    Details* shared = open(103);
    tapTile(shared, Details::kScentTag);
    EXPECT_EQ(handedToList().headerImage, QString());
    // Planted by hand after the scent tap has cleared the banner, so that what the list receives
    // next can come from nowhere else.
    shared->headerImage = Image::named(QStringLiteral("header_fresh"));
    shared->headerTitle = QStringLiteral("left over");
    tapTile(shared, Details::kFamilyTag);
    // Family 40 has no entry in the family table, so the tap sets the list and its title but
    // leaves image and banner title untouched.
    EXPECT_EQ(handedToList(), (Handed{{"Terre Commune", "Vert Sauvage"}, "Green Tea fragrances", "header_fresh", "left over"}));

    // Any other tag does nothing but the log line.
    SystemLog::Capture other;
    const int before = int(navigation()->viewControllers().size());
    // A view outside the screen's hierarchy, with a tag no tile uses. It has no parent, so the
    // test deletes it itself at the end.
    auto* stray = new View;
    stray->setTag(8);
    auto* recognizer = new TapGestureRecognizer;
    stray->addGestureRecognizer(recognizer);
    shared->buttonTapped(recognizer);
    settle();
    // An unchanged stack depth means that nothing was pushed for the unknown tag.
    EXPECT_EQ(navigation()->viewControllers().size(), before);
    EXPECT_TRUE(other.contains(QStringLiteral("I have been tapped: 8")));
    delete stray;
}

TEST_F(DetailsScreenTest, CardsPushTheDetailsOfTheirRecommendation)
{
    Details* screen = open(101);
    // Tags 4 to 7 stand for the first to the fourth suggestion, in the order the header test
    // expects for 101.
    const struct { int tag; const char* name; } cards[] = {{4, "Ambre Nuit"}, {5, "Bois Clair"}, {6, "Cuir Doux"}, {7, "Vert Sauvage"}};
    for (const auto& c : cards) {
        tapTile(screen, c.tag);
        auto* next = qobject_cast<Details*>(navigation()->topViewController());
        // The pushed screen has the same class as the one tapped, so the cast alone would also
        // succeed if the tap had done nothing.
        ASSERT_TRUE(next && next != screen) << c.tag;
        EXPECT_EQ(next->fragrance.name, QString::fromLatin1(c.name));
        EXPECT_EQ(next->fragranceNameLabel->text(), QString::fromLatin1(c.name));
        // Goes back to the first screen, so that the next card is tapped with that screen on top.
        navigation()->popViewControllerAnimated(false);
        settle();
    }
    // pushNewFragranceView opens nothing for a suggestion the catalogue lacks.
    Recommendation missing;
    missing.recommendationFragranceId = 999;
    const qsizetype depth = navigation()->viewControllers().size();
    screen->pushNewFragranceView(missing);
    settle();
    EXPECT_EQ(navigation()->viewControllers().size(), depth);
    // Depth and top are both checked, since a pop followed by a push would leave the depth as it
    // was.
    EXPECT_EQ(navigation()->topViewController(), screen);
}

TEST_F(DetailsScreenTest, TogglesTakeTapsOverAFingertipAroundTheirIcons)
{
    Details* screen = open(101);
    // Each toggle in turn: a tap on its edge, just outside its 39 x 38 icon, swaps to the other.
    for (int swap = 0; swap < 4; ++swap) {
        // The bottle toggle exists only while the notes are shown, so its pointer tells which
        // state the screen is in. Both pointers are read afresh in each round because a swap
        // replaces the toggle.
        const bool pyramidShown = screen->bottleHolderView;
        View* toggle = pyramidShown ? screen->bottleHolderView : screen->pyramidHolderView;
        SCOPED_TRACE(toggle->objectName().toStdString());
        window->layoutIfNeeded();
        EXPECT_GE(toggle->frame().height(), 44);
        EXPECT_GE(toggle->frame().width(), 44);
        const QRectF icon = iconFrame(toggle);
        EXPECT_EQ(icon.size(), QSizeF(39, 38));
        EXPECT_NEAR(icon.center().y(), toggle->frame().center().y(), 0.01);
        // The toggles alternate, starting with the pyramid's, so it is tapped near its top left
        // corner in rounds 0 and 2, and the bottle's at the middle of its lower edge in rounds 1
        // and 3.
        const QPointF edge = swap % 2 ? QPointF(toggle->bounds().width() / 2, toggle->bounds().height() - 0.5) : QPointF(4, 0.5);
        // Guards the test itself: if the point lay on the icon, the tap would prove nothing about
        // the area around it. The icon's frame is moved back into the toggle's coordinates for
        // this.
        ASSERT_FALSE(icon.translated(-toggle->frame().topLeft()).contains(edge));
        touch(toggle, edge);
        EXPECT_EQ(screen->bottleHolderView == nullptr, pyramidShown) << "the tap on the edge swapped the toggle";
    }
}

TEST_F(DetailsScreenTest, PyramidBandsByTapAndBackToTheBottle)
{
    Details* screen = open(101);
    const QString bottle = screen->fragranceImageView->automationImageName();
    // With the bottle shown the picture ignores touches; it takes them once it shows the bands.
    EXPECT_FALSE(screen->fragranceImageView->isUserInteractionEnabled());
    EXPECT_EQ(screen->pyramidType, 1);

    touch(screen->pyramidHolderView, QPointF(4, 4));
    EXPECT_EQ(screen->fragranceImageView->automationImageName(), QStringLiteral("pyramid_top"));
    EXPECT_EQ(rows(screen), QStringList{"Pink Pepper"});
    // The story makes room for the notes: its label leaves the view tree but is kept by the
    // screen, so it can come back later.
    EXPECT_EQ(screen->detailsLabel->superview(), nullptr);
    window->layoutIfNeeded();
    // One note, one whole row.
    EXPECT_EQ(screen->pyramidTableView->frame().size(), QSizeF(400, screen->pyramidTableView->rowHeight()));
    EXPECT_EQ(screen->pyramidTableView->frame().top(), screen->thingsLabel->frame().bottom() + 16);
    EXPECT_NEAR(screen->pyramidTableView->frame().center().x(), screen->fragranceNameLabel->frame().center().x(), 0.01);
    EXPECT_EQ(iconFrame(screen->bottleHolderView).top(), screen->pyramidTableView->frame().bottom() + 16);

    // One tap, one band change; exactly on a third the lower band (a pyramid without its record is left out).
    SystemLog::Capture log;
    // The picture is 360 high, so 120 and 240 lie exactly on the boundaries and 359 just inside
    // the end. Band 2 also links pyramid 65, which has no record of its own, so Cardamom stands
    // alone there.
    const struct { qreal y; int band; const char* image; QStringList notes; } taps[] = {
        {120, 2, "pyramid_middle", {"Cardamom"}}, {240, 3, "pyramid_bottom", {"Labdanum", "Cedar"}},
        {10, 1, "pyramid_top", {"Pink Pepper"}}, {359, 3, "pyramid_bottom", {"Labdanum", "Cedar"}}};
    for (const auto& c : taps) {
        touch(screen->fragranceImageView, QPointF(125, c.y));
        EXPECT_EQ(screen->pyramidType, c.band) << c.y;
        EXPECT_EQ(screen->fragranceImageView->automationImageName(), QString::fromLatin1(c.image));
        EXPECT_EQ(rows(screen), c.notes);
    }
    // One line reading "120", a third of the picture's 360, is logged for each of the four taps,
    // wherever they fall. More lines would mean that a single touch was handled more than once.
    EXPECT_EQ(log.lines().count(QStringLiteral("120")), 4);

    // Bottle, then pyramid again: band 1, one toggle, one list, the story back in its place.
    touch(screen->bottleHolderView, QPointF(4, 4));
    EXPECT_EQ(screen->fragranceImageView->automationImageName(), bottle);
    EXPECT_FALSE(screen->fragranceImageView->isUserInteractionEnabled());
    EXPECT_EQ(screen->pyramidTableView->superview(), nullptr);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->detailsLabel->frame().topLeft(), QPointF(80, screen->thingsLabel->frame().bottom() + 16));
    EXPECT_EQ(screen->fragranceNameLabel->frame().top(), 40);
    EXPECT_EQ(iconFrame(screen->pyramidHolderView).top(), screen->detailsLabel->frame().bottom() + 16);
    touch(screen->pyramidHolderView, QPointF(4, 4));
    // The last band shown was 3, so finding 1 here shows that reopening the notes starts at the
    // top again.
    EXPECT_EQ(screen->pyramidType, 1);
    EXPECT_EQ(rows(screen), QStringList{"Pink Pepper"});
    settle();
    View* content = screen->contentView;
    // The sum covers both names, since exactly one of the two toggles may be present after the
    // swaps.
    EXPECT_EQ(countNamed(content, QStringLiteral("pyramidHolderView")) + countNamed(content, QStringLiteral("bottleHolderView")), 1);
    EXPECT_EQ(countNamed(content, QStringLiteral("pyramidTableView")), 1);
    // The notes have been opened twice by now. A recogniser added on each opening would show up as
    // two and handle each tap twice.
    EXPECT_EQ(screen->fragranceImageView->gestureRecognizers().size(), 1);
}

TEST_F(DetailsScreenTest, NotesNameTheirBandsSayOnceThatALayerTakesTapsAndListWholeRows)
{
    Details* screen = open(101);
    touch(screen->pyramidHolderView, QPointF(4, 4));
    window->layoutIfNeeded();
    const QRectF picture = screen->fragranceImageView->frame();
    ASSERT_EQ(screen->bandLabels.size(), 3);
    const QStringList names{QStringLiteral("TOP"), QStringLiteral("HEART"), QStringLiteral("BASE")};
    // Run once for each band shown; it lays out first, because the list's height and the toggle
    // below it change with the number of notes.
    const auto check = [&](int shownBand) {
        window->layoutIfNeeded();
        for (int band = 0; band < 3; ++band) {
            SCOPED_TRACE(band);
            const Label* label = screen->bandLabels.at(band);
            EXPECT_FALSE(label->isHidden());
            EXPECT_EQ(label->text(), names.at(band));
            // Beside the picture, in the middle of its band's third, whole on the screen.
            const QRectF frame = label->frame();
            EXPECT_GE(frame.left(), picture.right());
            EXPECT_LE(frame.right(), screen->contentView->bounds().right());
            // The middle of a band lies at an odd number of sixths of the height: for a picture
            // 360 high these are 60, 180 and 300 below its top.
            EXPECT_NEAR(frame.center().y(), picture.top() + picture.height() * (2 * band + 1) / 6, 0.5);
            EXPECT_TRUE(label->bounds().adjusted(-1, -1, 1, 1).contains(label->automationTextRect()));
            // Bands count from 1 on the screen and from 0 in this loop, hence the + 1. Exactly one
            // label has the accent colour.
            EXPECT_EQ(label->textColor(), band + 1 == shownBand ? screenstyle::accentText() : screenstyle::bodyText());
        }
        // The list is as tall as its rows, and the toggle lies clear below it.
        const int rows = screen->numberOfRowsInSection(screen->pyramidTableView, 0);
        // The height is never taken below one row, even if a band has no notes.
        EXPECT_EQ(screen->pyramidTableView->frame().height(), std::max(rows, 1) * screen->pyramidTableView->rowHeight());
        EXPECT_GE(screen->bottleHolderView->frame().top(), screen->pyramidTableView->frame().bottom() + 8);
    };
    check(1);
    const Label* hint = screen->layerHintLabel;
    ASSERT_TRUE(hint);
    EXPECT_FALSE(hint->isHidden());
    EXPECT_EQ(hint->text(), QStringLiteral("Tap a layer to see its notes"));
    EXPECT_GE(hint->frame().top(), picture.bottom());
    EXPECT_LE(hint->frame().bottom(), screen->similarFragrancesLabel->frame().top());

    // The base band: two notes, two rows; one hint still.
    touch(screen->fragranceImageView, QPointF(125, 300));
    // The tap at 300 is past 240, two thirds of the height, so the base band is the one expected.
    check(3);
    EXPECT_EQ(screen->pyramidTableView->frame().height(), 2 * screen->pyramidTableView->rowHeight());
    // Counted after a second band was shown, so a hint added again on each change of band would be
    // found.
    EXPECT_EQ(screen->contentView->findChildren<Label*>(QStringLiteral("layerHintLabel")).size(), 1);

    // The bottle again: no band names, no hint.
    touch(screen->bottleHolderView, QPointF(4, 4));
    for (const Label* label : screen->bandLabels)
        EXPECT_TRUE(label->isHidden());
    // The same label is read again through the old pointer: going back to the bottle hides the
    // hint and does not destroy it.
    EXPECT_TRUE(hint->isHidden());

    // Accords have no bands to name.
    Details* accords = open(102);
    touch(accords->pyramidHolderView, QPointF(4, 4));
    // An empty list and a null hint mean that neither was created for accords, which is different
    // from being hidden as above.
    EXPECT_TRUE(accords->bandLabels.isEmpty());
    EXPECT_FALSE(accords->layerHintLabel);
}

TEST_F(DetailsScreenTest, AccordsShowTheirPictureAndIgnorePictureTaps)
{
    Details* screen = open(102);
    touch(screen->pyramidHolderView, QPointF(4, 4));
    EXPECT_EQ(screen->fragranceImageView->automationImageName(), QStringLiteral("pyramid_accord"));
    // Fragrance 102 also links accord 83, which the accord table lacks, so two rows remain of
    // three links.
    EXPECT_EQ(rows(screen), (QStringList{"Ambery", "Powdery"}));
    // The same touch selects the base band on a pyramid. Here both the picture and the band number
    // must stay as they were.
    touch(screen->fragranceImageView, QPointF(125, 300));
    EXPECT_EQ(screen->fragranceImageView->automationImageName(), QStringLiteral("pyramid_accord"));
    EXPECT_EQ(screen->pyramidType, 1);

    // An accord's row lists the fragrances that share it.
    screen->didSelectRowAtIndexPath(screen->pyramidTableView, IndexPath::forRow(1, 0));
    settle();
    EXPECT_EQ(handedToList(), (Handed{{"Lune Rose", "Cuir Doux"}, "Powdery fragrances", "", ""}));
}

TEST_F(DetailsScreenTest, NoteRowKeepsTheFamilyBannerAndReturningShowsTheScreenAsLeft)
{
    Details* screen = open(101);
    tapTile(screen, Details::kFamilyTag);
    // Called for its side effect: it pops the family's list. The banner that tap left on the
    // details screen is what this test needs.
    handedToList();
    touch(screen->pyramidHolderView, QPointF(4, 4));
    touch(screen->fragranceImageView, QPointF(125, 300));
    const Label* name = screen->fragranceNameLabel;
    // On the base band row 1 is Cedar, which the link table ties to 101 and 105. Unlike the scent
    // and brand buttons, a note row passes the existing banner on.
    screen->didSelectRowAtIndexPath(screen->pyramidTableView, IndexPath::forRow(1, 0));
    settle();
    Handed cedar = handedToList();
    cedar.fragrances.sort(); // the link table's order
    EXPECT_EQ(cedar, (Handed{{"Bois Clair", "Cendre Bleue"}, "Cedar fragrances", "header_aromatic", "Aromatic"}));
    // Back from the list: the same views, still on the base band.
    EXPECT_EQ(screen->fragranceNameLabel, name);
    EXPECT_EQ(screen->fragranceImageView->automationImageName(), QStringLiteral("pyramid_bottom"));
    EXPECT_EQ(rows(screen), (QStringList{"Labdanum", "Cedar"}));
    EXPECT_EQ(screen->screenName(), QStringLiteral("Fragrance View"));
}

TEST_F(DetailsScreenTest, OneViewedEventPerScreenWithNameAndBrand)
{
    // Earlier tests of the process may have left hits of their own: only the newer ones count.
    test::processAnalytics().trackerWithTrackingId(QStringLiteral("UA-details"));
    const std::vector<Hit> earlier = test::recordedHits();
    // Hit ids are taken to grow, so anything up to this one is older. With no earlier hits the
    // limit is 0.
    const qint64 lastEarlier = earlier.empty() ? 0 : earlier.back().id;
    Details* first = open(101);
    tapTile(first, Details::kBrandTag);
    handedToList();
    open(102);
    QList<QMap<QString, QString>> events;
    int views = 0;
    for (const Hit& hit : test::recordedHits()) {
        if (hit.id <= lastEarlier)
            continue;
        views += hit.type == Hit::Type::ScreenView && hit.screenName == QStringLiteral("Fragrance View") ? 1 : 0;
        if (hit.type == Hit::Type::Event) {
            EXPECT_EQ(hit.category, QStringLiteral("fragrance_viewed"));
            EXPECT_EQ(hit.action, QStringLiteral("fragrance_viewed"));
            EXPECT_EQ(hit.label, QStringLiteral("fragrance_viewed"));
            EXPECT_EQ(hit.value, std::nullopt);
            events.append(hit.fields);
        }
    }
    // Two events against three screen views: the event belongs to opening a fragrance, so coming
    // back from the brand's list does not send it again.
    EXPECT_EQ(events, (QList<QMap<QString, QString>>{{{"fragrance_name", "Cendre Bleue"}, {"brand_name", "Maison Ferrant"}},
                          {{"fragrance_name", "Lune Rose"}, {"brand_name", "Studio Kessel"}}}));
    // A view on every appearance: the first screen twice (opened, and back from the list), the second once.
    EXPECT_EQ(views, 3);
}

TEST_F(DetailsScreenTest, NameTakesTapsOverAFingertipHeightWithoutMoving)
{
    // Measured from the middle of the one-line name: a fingertip's half height is 22 points.
    const struct {
        qreal fromMiddle;
        bool opens;
    } cases[] = {{0, true}, {-21, true}, {21, true}, {-24, false}, {24, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromMiddle);
        Details* details = open(101);
        window->layoutIfNeeded();
        const QRectF name = details->fragranceNameLabel->frame();
        // If the label were 44 high already, the taps at 21 would land on it anyway and prove
        // nothing about the enlarged area.
        ASSERT_LT(name.height(), 44);
        EXPECT_EQ(name.topLeft(), QPointF(80, 40));
        // The offset may fall outside the label's bounds, which is intended: the point is
        // converted to window coordinates and the window finds the target.
        touch(details->fragranceNameLabel, QPointF(name.width() / 2, name.height() / 2 + c.fromMiddle));
        EXPECT_EQ(qobject_cast<OlvyPyramidViewController*>(navigation()->topViewController()) != nullptr, c.opens);
    }
}

// `sentence` said again until the text is `length` characters long.
QString storyOfLength(const QString& sentence, int length)
{
    // The loop may overshoot, as it adds whole sentences, and the final cut brings the text to
    // exactly `length`, possibly in the middle of a word. The tests compare that exact number.
    QString story = sentence;
    while (story.size() < length)
        story += QLatin1Char(' ') + sentence;
    return story.left(length);
}

// A label's text lies inside it, as drawn.
void expectTextInside(const Label* label, const char* what)
{
    // Measures the text as drawn and allows one point on each side for rounding, so a clipped line
    // fails but a stray fraction does not.
    const QRectF text = label->automationTextRect();
    EXPECT_TRUE(label->bounds().adjusted(-1, -1, 1, 1).contains(text))
        << what << ": text " << text.width() << " x " << text.height() << " in " << label->bounds().width() << " x "
        << label->bounds().height();
}

// One run of the long story tests: the language the screens use and the number of characters given
// to the story in all three columns.
struct LongStory {
    const char* language;
    int length;
};

std::ostream& operator<<(std::ostream& out, const LongStory& story)
{
    return out << story.language << " " << story.length;
}

// Each in a catalogue of its own: German reads the English column.
class LongStoryTest : public DetailsScreenTest, public ::testing::WithParamInterface<LongStory> {
public:
    LongStoryTest()
    {
        // The base class constructor has already written the plain catalogue. It is written again
        // with longer stories, so the connection is closed once more beforehand.
        DatabaseHelper::sharedInstance().closeDatabase();
        const int length = GetParam().length;
        // The base rows come first and the update then rewrites story 31, the one fragrance 101
        // uses. The sentences are pasted into quoted SQL text, so they must not contain an
        // apostrophe.
        test::createCatalogue(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")),
            QString::fromUtf8(kDetailsCatalogue)
                + QStringLiteral("update story set story = '%1', fr_story = '%2', nl_story = '%3' where id = 31;")
                      .arg(storyOfLength(QStringLiteral("Smoke drifts over a blue evening, cedar and labdanum linger."), length),
                          storyOfLength(QStringLiteral("La fumée flotte sur un soir bleu, le cèdre et le ciste demeurent."), length),
                          storyOfLength(QStringLiteral("Rook drijft over een blauwe avond, ceder en labdanum blijven hangen."), length)));
        // Set before the test body opens a screen, so the story is read in this language from the
        // start.
        setLanguage(QString::fromLatin1(GetParam().language));
    }
};

TEST_P(LongStoryTest, GrowsAndScrollsWithNothingOverIt)
{
    Details* details = open(101);
    window->layoutIfNeeded();
    const Label* story = details->detailsLabel;
    // An exact length shows that the whole story reached the label. It is an assertion because the
    // layout checks below mean little for a shorter text.
    ASSERT_EQ(story->text().size(), GetParam().length);
    // 500 is the width of the text column. The label must be at least as high as the text needs at
    // that width, with half a point allowed for rounding.
    EXPECT_GE(story->frame().height(), story->sizeThatFits(500).height() - 0.5) << "the story is never squeezed";
    expectTextInside(story, "story");
    expectTextInside(details->thingsLabel, "header line");
    // Header, story, toggle and heading follow each other down the screen.
    EXPECT_LE(details->thingsLabel->frame().bottom(), story->frame().top());
    EXPECT_LE(story->frame().bottom(), iconFrame(details->pyramidHolderView).top());
    EXPECT_LE(details->pyramidHolderView->frame().bottom(), details->similarFragrancesLabel->frame().top());
    // The grid follows the heading, and the content scrolls to the grid's last row.
    const QList<View*> grid = tiles(details);
    ASSERT_EQ(grid.size(), 8);
    EXPECT_GT(grid.first()->frame().top(), details->similarFragrancesLabel->frame().bottom());
    EXPECT_EQ(details->contentScrollView->contentSize().height(), grid.last()->frame().bottom());

    // The fragrance's own page: the heading under the longer column.
    touch(details->fragranceNameLabel, QPointF(10, 10));
    auto* pyramid = qobject_cast<OlvyPyramidViewController*>(navigation()->topViewController());
    ASSERT_TRUE(pyramid);
    window->layoutIfNeeded();
    expectTextInside(pyramid->detailsLabel, "pyramid screen's story");
    // On this screen too the heading must clear the story, not just the picture, which a long text
    // outgrows.
    EXPECT_GE(pyramid->similarFragrancesLabel->frame().top(), pyramid->detailsLabel->frame().bottom() + 40);
    EXPECT_GE(pyramid->pyramidScrollView->contentSize().height(), pyramid->similarFragrancesLabel->frame().bottom());
}

INSTANTIATE_TEST_SUITE_P(Languages, LongStoryTest,
    ::testing::Values(LongStory{"en", 860}, LongStory{"en", 2000}, LongStory{"fr", 2000}, LongStory{"nl", 2000}, LongStory{"de", 2000}));

TEST_F(DetailsScreenTest, NameOpensThePyramidScreenBuiltOnce)
{
    // The stored pronunciation contains the space entity in capitals and in small letters, and
    // both appear as blanks, the one at the end included. The header line differs from the details
    // screen's: it leaves the family out.
    const struct {
        qint64 id;
        const char* phonetic; // nullptr: no pronunciation label
        const char* header;
        const char* story;
    } cases[] = {
        {101, "sahn-druh BLUH ", "Maison Ferrant • 2014 • Iris", "Smoke drifts over a blue evening."},
        {102, nullptr, "Studio Kessel • 2009", "Rose petals in morning light."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Details* details = open(c.id);
        touch(details->fragranceNameLabel, QPointF(10, 10));
        auto* pyramid = qobject_cast<OlvyPyramidViewController*>(navigation()->topViewController());
        ASSERT_TRUE(pyramid);
        window->layoutIfNeeded();
        EXPECT_EQ(pyramid->fragranceNameLabel->text(), details->fragrance.name.value_or(QString()));
        EXPECT_EQ(pyramid->thingsLabel->text(), QString::fromUtf8(c.header));
        EXPECT_EQ(pyramid->detailsLabel->text(), QString::fromUtf8(c.story));
        EXPECT_EQ(pyramid->fragranceNameLabel->frame().topLeft(), QPointF(80, 80));
        // The label that must follow the name directly: the pronunciation if there is one,
        // otherwise the header line moves up into its place.
        const Label* underName = c.phonetic ? pyramid->phoneticLabel : pyramid->thingsLabel;
        ASSERT_EQ(pyramid->phoneticLabel != nullptr, c.phonetic != nullptr);
        if (c.phonetic) {
            EXPECT_EQ(pyramid->phoneticLabel->text(), QString::fromUtf8(c.phonetic));
            // Read against the screen beside the centred line, as shown.
            const QPoint behind =
                pyramid->phoneticLabel->convertRectToView(pyramid->phoneticLabel->bounds(), nullptr).topLeft().toPoint() + QPoint(2, 2);
            EXPECT_GE(test::contrast(pyramid->phoneticLabel->textColor(), window->renderCanvas(1).pixelColor(behind)),
                test::kReadableContrast);
            EXPECT_EQ(pyramid->thingsLabel->frame().top(), pyramid->phoneticLabel->frame().bottom() + 16);
        }
        EXPECT_EQ(underName->frame().top(), pyramid->fragranceNameLabel->frame().bottom() + 16);
        EXPECT_EQ(pyramid->detailsLabel->frame().top(), pyramid->thingsLabel->frame().bottom() + 16);
        const QRectF picture = pyramid->pyramidImageView->frame();
        // Position and width are fixed, while the height is that of the loaded image, so the
        // heading's place below follows from the image.
        EXPECT_EQ(picture, QRectF(660, 80, 334, pyramid->pyramidImageView->image().size().height()));
        EXPECT_EQ(pyramid->pyramidImageView->automationImageName(), QStringLiteral("pyramid_top"));
        EXPECT_EQ(pyramid->similarFragrancesLabel->frame().top(), picture.bottom() + 40);
        EXPECT_EQ(pyramid->screenName(), QString());

        // Shown again: the same content.
        const Label* name = pyramid->fragranceNameLabel;
        // Called by hand to imitate a second appearance. The screen builds its content when it
        // first appears and must not do so again.
        pyramid->viewWillAppear(false);
        EXPECT_EQ(pyramid->fragranceNameLabel, name);
        // Five labels are name, pronunciation, header line, story and heading, and four without
        // the pronunciation. Building the content twice would raise the count.
        EXPECT_EQ(pyramid->fragranceNameLabel->parent()->findChildren<Label*>(Qt::FindDirectChildrenOnly).size(), c.phonetic ? 5 : 4);
    }
}

// The catalogue as the catalogue tools leave it: with the similar fragrances they compute.
void addComputedRecommendations(const QString& catalogue)
{
    // Order matters: the helper lets go of its connection, the file at its own path is removed so
    // that it cannot be read in place of the changed one, and then the bundle's catalogue is
    // opened for writing.
    DatabaseHelper::sharedInstance().closeDatabase();
    QFile::remove(DatabaseHelper::databasePath());
    SqliteDatabase database(QStringLiteral("test"));
    ASSERT_TRUE(database.open(catalogue, SqliteDatabase::Mode::ReadWrite));
    QString error;
    // The chain stops at the first step that fails, so a failed write is not committed. An
    // assertion in here ends this helper but not the calling test, which goes on.
    ASSERT_TRUE(database.exec("begin") && catalog::writeComputedRecommendations(database, &error) && database.exec("commit"))
        << error.toStdString();
}

QStringList computedNames(qint64 fragranceId, qint64 genderId)
{
    // Only the id and the gender are filled in; the lookup is made with these two and nothing else
    // from the record.
    Fragrance fragrance;
    fragrance.fragranceId = fragranceId;
    fragrance.genderId = genderId;
    QStringList found;
    for (const Recommendation& r : RecommendationManager().findComputedRecommendationsforFragrance(fragrance)) {
        // Suggestions without a record in the catalogue are skipped, so the names line up with the
        // cards a screen can show.
        if (const std::optional<Fragrance> suggested = FragranceManager().findFragrance(r.recommendationFragranceId, QStringLiteral("en")))
            found << suggested->name.value_or(QString());
    }
    return found;
}

TEST_F(DetailsScreenTest, ComputedSuggestionsFillOnlyTheCardsTheEditorialRowsLeaveEmpty)
{
    addComputedRecommendations(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")));
    // 105 has no editorial row: the grid is back, buttons and all, with four computed cards (the
    // fourth twice, as without a style). 103 has three: the fourth card is computed. 102 has two,
    // and no other stocked feminine fragrance to add: its places stay empty.
    const QStringList of105 = computedNames(105, 2);
    // Needed before the cases below, which read entries 0 to 3.
    ASSERT_GE(of105.size(), 4);
    QString fourthOf103;
    // Takes the first computed name that the three editorial cards do not show already, which is
    // how the fourth place is expected to be filled without a repeat.
    for (const QString& name : computedNames(103, 3)) {
        if (name != QLatin1String("Cuir Doux") && name != QLatin1String("Ambre Nuit") && name != QLatin1String("Vert Sauvage")) {
            fourthOf103 = name;
            break;
        }
    }
    ASSERT_FALSE(fourthOf103.isEmpty());
    const struct {
        qint64 id;
        QList<int> tags;
        QStringList cards;
    } cases[] = {
        {105, {0, 4, 2, 5, 6, 7, 7, 3}, {"", of105[0], "", of105[1], of105[2], of105[3], of105[3], ""}},
        {103, {0, 4, 2, 5, 6, 7, 7, 3}, {"", "Cuir Doux", "", "Ambre Nuit", "Vert Sauvage", fourthOf103, fourthOf103, ""}},
        {102, {0, 4, 2, 5, -1, -1, -1, 3}, {"", "Fleur Blanche", "", "Poudre Douce", "", "", "", ""}},
        // Enough editorial rows: the cards of old.
        {101, {0, 4, 2, 5, 6, 9, 7, 3}, {"", "Ambre Nuit", "", "Bois Clair", "Cuir Doux", "", "Vert Sauvage", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Details* screen = open(c.id);
        window->layoutIfNeeded();
        EXPECT_EQ(tileTags(screen), c.tags);
        QStringList cards;
        for (View* tile : tiles(screen))
            cards.append(cardName(tile));
        EXPECT_EQ(cards, c.cards);
    }
    // A computed card opens its fragrance like an editorial one.
    Details* screen = open(105);
    // Tag 4 is the first card, so the screen opened must show the first computed name.
    tapTile(screen, 4);
    auto* next = qobject_cast<Details*>(navigation()->topViewController());
    ASSERT_TRUE(next && next != screen);
    EXPECT_EQ(next->fragrance.name, of105[0]);
}

TEST_F(DetailsScreenTest, PyramidScreenShowsFourSimilarCardsUnderItsHeading)
{
    addComputedRecommendations(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")));
    const QStringList of105 = computedNames(105, 2);
    const struct {
        qint64 id;
        QStringList cards; // empty: a plain tile
    } cases[] = {
        {101, {"Ambre Nuit", "Bois Clair", "Cuir Doux", "Vert Sauvage"}},
        {105, of105.mid(0, 4)},
        {102, {"Fleur Blanche", "Poudre Douce", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Details* details = open(c.id);
        touch(details->fragranceNameLabel, QPointF(10, 10));
        auto* pyramid = qobject_cast<OlvyPyramidViewController*>(navigation()->topViewController());
        ASSERT_TRUE(pyramid);
        window->layoutIfNeeded();
        // The cards are looked up among the direct children of the view that holds the name label,
        // so the content view needs no accessor of its own.
        View* content = pyramid->fragranceNameLabel->superview();
        const qreal top = pyramid->similarFragrancesLabel->frame().bottom() + 16;
        QStringList cards;
        for (int i = 0; i < 4; ++i) {
            // The object names count from 1 and the loop from 0. All four must exist even if there
            // are fewer suggestions; a place without one has no card name and is expected as an
            // empty string.
            View* card = content->findChild<View*>(QStringLiteral("similarCard%1").arg(i + 1), Qt::FindDirectChildrenOnly);
            ASSERT_TRUE(card) << i;
            // Four cards of 256 fill the width of 1024, at 0, 256, 512 and 768.
            EXPECT_EQ(card->frame(), QRectF(256 * i, top, 256, 350)) << i;
            cards << cardName(card);
        }
        EXPECT_EQ(cards, c.cards);
        // The heading stays 40 under the picture and the text column; the content ends with the cards.
        EXPECT_GE(pyramid->similarFragrancesLabel->frame().top(), pyramid->pyramidImageView->frame().bottom() + 40);
        EXPECT_GE(pyramid->similarFragrancesLabel->frame().top(), pyramid->detailsLabel->frame().bottom() + 40);
        EXPECT_EQ(pyramid->pyramidScrollView->contentSize().height(), top + 350);
    }
    // A card opens its fragrance's details.
    auto* pyramid = qobject_cast<OlvyPyramidViewController*>(navigation()->topViewController());
    ASSERT_TRUE(pyramid);
    auto* first = qobject_cast<Button*>(pyramid->fragranceNameLabel->superview()->findChild<View*>(QStringLiteral("similarCard1")));
    ASSERT_TRUE(first);
    pyramid->buttonTapped(first->gestureRecognizers().first());
    settle();
    auto* next = qobject_cast<Details*>(navigation()->topViewController());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->fragrance.name, QStringLiteral("Fleur Blanche"));
}

TEST_F(DetailsScreenTest, EnoughEditorialRowsShowTheSameScreensWithComputedOnes)
{
    // The details grid and the pyramid screen's cards, each scrolled to its end.
    const auto render = [this](qint64 id) {
        // The first image is the details screen, the second the pyramid screen. They are taken in
        // the opposite order, because the pyramid screen is reached through the details and popped
        // again afterwards.
        std::pair<QImage, QImage> shots;
        Details* details = open(id);
        touch(details->fragranceNameLabel, QPointF(10, 10));
        auto* pyramid = qobject_cast<OlvyPyramidViewController*>(navigation()->topViewController());
        // ASSERT cannot be used in a lambda that returns a value, so the failure is recorded and
        // the null images are returned instead.
        EXPECT_TRUE(pyramid);
        if (!pyramid)
            return shots;
        window->layoutIfNeeded();
        // Clamping the large offset gives the scroll position at which the cards at the end are in
        // view, so the comparison covers them.
        pyramid->pyramidScrollView->setContentOffset(pyramid->pyramidScrollView->clampedOffset(QPointF(0, 1e6)));
        settle();
        shots.second = window->renderCanvas(1);
        navigation()->popViewControllerAnimated(false);
        settle();
        details->contentScrollView->setContentOffset(details->contentScrollView->clampedOffset(QPointF(0, 1e6)));
        settle();
        shots.first = window->renderCanvas(1);
        return shots;
    };
    const auto before = render(101);
    // A control: 105 has no editorial rows, so its screen has to look different once computed ones
    // exist.
    const auto emptyBefore = render(105);
    // Two null images compare as equal, so without this check a failed rendering could pass for an
    // unchanged screen.
    ASSERT_FALSE(before.first.isNull() || before.second.isNull());
    addComputedRecommendations(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")));
    // If the helper still read the old catalogue, the images would match for the wrong reason.
    // This makes sure the computed rows are really in use.
    ASSERT_TRUE(DatabaseHelper::sharedInstance().hasComputedRecommendations());
    const auto after = render(101);
    // The images are compared pixel for pixel, so computed rows may not move, replace or restyle
    // anything where four editorial suggestions exist.
    EXPECT_EQ(after.first, before.first);
    EXPECT_EQ(after.second, before.second);
    // Where the editorial rows were missing, the screens do change: the comparison sees it.
    EXPECT_NE(render(105).first, emptyBefore.first);
}

} // namespace
} // namespace olvy
