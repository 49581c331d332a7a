/*
 * Runs the wheel screen against a small perfume database and checks what choosing a segment does
 * to the family card, the fragrance cards and the lettered disc. The fixture first adds its rows
 * to the shared database file; tests that need the screen then push it and act on it through
 * itemSelected, a chosen card, or touches sent to the window. A segment number leads to a family,
 * and the family to its stocked fragrances, of which no more than three become cards. Where the
 * lettering is tested, pixels tell what is shown and cache keys tell whether the picture was drawn
 * again.
 */
#include "../screens/ScreensFixture.h"

#include "app/FamilyTable.h"
#include "wheel/OlvyFamilyDetailsCollectionViewCell.h"
#include "wheel/OlvyWheelViewController.h"
#include "wheel/WheelGeometry.h"
#include "wheel/WheelLabels.h"
#include "wheel/WheelScrollView.h"
#include "wheel/WheelScrollViewManager.h"

#include "platform/foundation/SystemLog.h"
#include "platform/ui/Label.h"
#include "screens/OlvyFragrancesResultsViewController.h"

#include <sqlite3.h>

namespace olvy::test {
namespace {

// Beside the shared fixture: four stocked water fragrances (and one not stocked), two green
// ones, one soft oriental one, none of citrus.
const char* kFamilies = R"sql(
insert into family (id, name, family_group, sort_order, fr_name, nl_name) values
  (0, 'Water', 'Fresh', 0, 'Aquatique', 'Water'), (10, 'Green', 'Fresh', 1, 'Vert', 'Groen'),
  (4, 'Soft Oriental', 'Oriental', 6, 'Oriental doux', 'Zacht oosters'), (9, 'Citrus', 'Fresh', 13, 'Hespéridé', 'Citrus');
insert into fragrance (id, name, brand_id, gender_id, family_id, eng_search, stocked, fr_name) values
  (20, 'Wave', 1, 1, 0, 'WAVE', 1, 'Vague'), (21, 'Aqua Lumen', 2, 2, 0, 'AQUA LUMEN', 1, 'Aqua lumen'),
  (22, 'Sea Salt', 3, 0, 0, 'SEA SALT', 1, 'Sel marin'), (23, 'Driftwood Mist', 1, 2, 0, 'DRIFTWOOD MIST', 1, 'Brume'),
  (24, 'Tide Pool', 1, 1, 0, 'TIDE POOL', 0, 'Flaque'), (25, 'Fig Leaf', 3, 1, 10, 'FIG LEAF', 1, 'Feuille de figuier');
)sql";

class WheelScreenTest : public ScreensTest {
protected:
    // The checks are EXPECT and not ASSERT because GoogleTest's fatal macros return from the
    // function, which a constructor does not allow. If the insert fails, SQLite's own message is
    // printed here and the tests still run, without these rows.
    WheelScreenTest()
    {
        sqlite3* db = nullptr;
        const QByteArray path = QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")).toUtf8();
        EXPECT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, kFamilies, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // Outside an explicit transaction SQLite commits each statement by itself, so both inserts
        // are in the file before a screen reads it.
        sqlite3_close(db);
        registerWheelScene();
    }

    OlvyWheelViewController* openWheel() { return push<OlvyWheelViewController>(scenes::kWheel); }

    // A fragrance without a name gives an empty string instead of being skipped, so the list has
    // the same length and order as the fragrances and its size can stand for theirs.
    static QStringList names(const QList<Fragrance>& fragrances)
    {
        QStringList list;
        for (const Fragrance& fragrance : fragrances)
            list << fragrance.name.value_or(QString());
        return list;
    }
    // Item 0 holds the family card. The window is laid out first so that the cell is there to be
    // asked for, and the cast gives null if the cell is missing or of another class.
    OlvyFamilyDetailsCollectionViewCell* familyCard(OlvyWheelViewController* screen)
    {
        window->layoutIfNeeded();
        return qobject_cast<OlvyFamilyDetailsCollectionViewCell*>(
            screen->fragrancesCollectionView->cellForItemAtIndexPath(IndexPath{0, 0}));
    }
};

TEST_F(WheelScreenTest, TheFirstAppearanceShowsSoftOrientalInItsColour)
{
    // The capture has to start before the screen is pushed, because the line it looks for is
    // written while the screen opens.
    SystemLog::Capture log;
    OlvyWheelViewController* screen = openWheel();
    EXPECT_EQ(screen->screenName(), QStringLiteral("Wheel"));
    EXPECT_EQ(screen->currentFamily.familyId, 4);
    EXPECT_EQ(names(screen->fragrances), QStringList{QStringLiteral("Amber Road")});
    // One fragrance and the family card in front of it make two items.
    EXPECT_EQ(screen->fragrancesCollectionView->numberOfItemsInSection(0), 2);
    OlvyFamilyDetailsCollectionViewCell* card = familyCard(screen);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel->text(), QStringLiteral("SOFT ORIENTAL"));
    EXPECT_EQ(card->titleLabel->textColor(), QColor(0xc9, 0x2d, 0x92));
    EXPECT_EQ(card->descriptionLabel->text().left(20), QStringLiteral("Warm incense and amb"));
    EXPECT_EQ(screen->fragrancesCollectionView->cellForItemAtIndexPath(IndexPath{0, 1})->frame().size(), QSizeF(256, 350));
    EXPECT_TRUE(log.contains(QStringLiteral("1 -- Amber Road")));
    EXPECT_EQ(screen->fragranceWheelImageView->segment(), 0);
}

TEST_F(WheelScreenTest, TheDiscNamesTheFamiliesInTheInterfaceLanguage)
{
    struct Case { const char* language; QString segment0; QString segment1; QString segment8; };
    const std::vector<Case> cases = {
        {"en", QStringLiteral("SOFT ORIENTAL"), QStringLiteral("ORIENTAL"), QStringLiteral("WATER")},
        {"de", QStringLiteral("SANFT ORIENTALISCH"), QStringLiteral("ORIENTALISCH"), QStringLiteral("WASSER")},
        {"fr", QStringLiteral("ORIENTAL DOUX"), QStringLiteral("ORIENTAL"), QStringLiteral("AQUATIQUE")},
    };
    // The language is set before each push, so every case looks at a screen that was built in its
    // own language.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        const QStringList labels = openWheel()->fragranceWheelImageView->labels();
        // This stops the test before the indexing below, which would read past the end of a
        // shorter list.
        ASSERT_EQ(labels.size(), FamilyTable::kFamilyCount);
        EXPECT_EQ(labels[0], c.segment0);
        EXPECT_EQ(labels[1], c.segment1);
        EXPECT_EQ(labels[8], c.segment8);
    }
}

TEST_F(WheelScreenTest, ALanguageChangeRedrawsTheNamesOnTheSameDisc)
{
    OlvyWheelViewController* screen = openWheel();
    WheelScrollViewManager* wheel = screen->fragranceWheelImageView;
    ImageView* disc = wheel->wheelImageView();
    const QImage english = disc->image().pixels();
    const Image unlabelled = Image::named(QStringLiteral("fragrancewheel"));
    // QImage counts two pictures of different formats as unequal, so the bare picture is converted
    // first. Otherwise this check would pass even with no names printed.
    EXPECT_NE(english, unlabelled.pixels().convertToFormat(english.format())) << "the names are printed";

    screen->viewWillAppear(false);  // the same language: the picture is kept
    // Copies of a QImage share one cache key until one of them is changed. An equal key therefore
    // means that the picture was kept, where equal pixels could also come from drawing it a second
    // time.
    EXPECT_EQ(disc->image().pixels().cacheKey(), english.cacheKey());

    setLanguage(QStringLiteral("de"));
    screen->viewWillAppear(false);
    EXPECT_EQ(wheel->wheelImageView(), disc) << "still the one disc that turns";
    EXPECT_EQ(wheel->labels().first(), QStringLiteral("SANFT ORIENTALISCH"));
    const Image german = disc->image();
    EXPECT_NE(german.pixels(), english);
    // The lettered picture must keep the points and the scale of the bare one, or the disc would
    // change its size with the language.
    EXPECT_EQ(german.size(), unlabelled.size());
    EXPECT_EQ(german.scale(), unlabelled.scale());
}

TEST_F(WheelScreenTest, AWheelBuiltAgainShowsTheDiscLetteredBeforeInItsLanguage)
{
    // Each call pushes a new wheel screen, so an equal cache key below means that two separate
    // screens share one lettered picture.
    const auto disc = [this] { return openWheel()->fragranceWheelImageView->wheelImageView()->image().pixels(); };
    const QImage english = disc();
    EXPECT_EQ(disc().cacheKey(), english.cacheKey()) << "not lettered again";
    setLanguage(QStringLiteral("de"));
    const QImage german = disc();
    EXPECT_NE(german, english);
    setLanguage(QStringLiteral("en"));
    const QImage again = disc();
    // Pixels are compared here and not keys, so the test accepts both a kept English picture and
    // one that was lettered anew.
    EXPECT_EQ(again, english) << "the English names again, not the German ones kept";
    EXPECT_NE(again.cacheKey(), german.cacheKey());
}

TEST_F(WheelScreenTest, EachNameIsPrintedInsideItsOwnSegment)
{
    const int side = int(wheel::kDiameter);
    QImage blank(side, side, QImage::Format_ARGB32_Premultiplied);
    // On a fully transparent picture, any pixel with some alpha must belong to the lettering.
    blank.fill(Qt::transparent);
    for (int segment : {0, 3, 7, 13}) {
        SCOPED_TRACE(segment);
        // The list starts with an empty string for every family and only the segment under test
        // gets a name, so ink found elsewhere cannot come from a neighbour's name.
        QStringList names(FamilyTable::kFamilyCount);
        names[segment] = QStringLiteral("MOSSY WOODS");
        const QImage drawn = WheelLabels::drawnOnto(Image(blank, 1), names).pixels();
        int painted = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                if (qAlpha(drawn.pixel(x, y)) == 0)
                    continue;
                ++painted;
                // Half a pixel is added to measure from the pixel's middle. The centre of the
                // picture lies at side / 2, on the border between pixels when the side is even.
                const QPointF offset = QPointF(x + 0.5, y + 0.5) - QPointF(side / 2.0, side / 2.0);
                const double radius = std::hypot(offset.x(), offset.y());
                // Clockwise on screen from the right, as the picture counts its segments.
                const double degrees = std::atan2(offset.y(), offset.x()) * 180 / M_PI;
                // The angle is counted from the start of the segment. Adding 720 keeps the value
                // positive for fmod, which would otherwise return a negative remainder that passes
                // the check below: an angle of -170 and a start of 10 give -180, then 540, then
                // 180.
                const double intoSegment = std::fmod(degrees - wheel::segmentStartDegrees(segment) + 720, 360);
                EXPECT_GT(radius, wheel::kHubRadius);
                EXPECT_LT(radius, wheel::kSegmentOuterRadius);
                EXPECT_LT(intoSegment, wheel::kSegmentDegrees) << x << "," << y;
            }
        }
        // Without this count a drawing with no ink at all would pass, since the three checks above
        // run only for painted pixels.
        EXPECT_GT(painted, 100);
    }
}

TEST_F(WheelScreenTest, EachSegmentBringsItsFamilyAndTheSameSegmentKeepsTheCards)
{
    OlvyWheelViewController* screen = openWheel();
    screen->itemSelected(8);
    EXPECT_EQ(screen->familyTitle, QStringLiteral("Water"));
    EXPECT_FALSE(screen->headerImage.isNull());
    EXPECT_EQ(screen->headerImage.name(), QStringLiteral("header_water"));
    const QStringList water = names(screen->fragrances);
    ASSERT_EQ(water.size(), 3);  // three of four
    for (const QString& name : water)
        EXPECT_TRUE(QStringList({"Wave", "Aqua Lumen", "Sea Salt", "Driftwood Mist"}).contains(name)) << name.toStdString();
    // A set drops duplicates, so a size of three proves that no fragrance was drawn twice.
    EXPECT_EQ(QSet<QString>(water.begin(), water.end()).size(), 3);

    // The same family again changes nothing, not even the random choice.
    EXPECT_FALSE(screen->resultsForSegment(8).has_value());
    screen->itemSelected(8);
    EXPECT_EQ(names(screen->fragrances), water);

    screen->itemSelected(9);  // green: both of its two
    // Sorting leaves the order of the cards out of the comparison. Blood Orange Tango comes from
    // the shared fixture, Fig Leaf from the rows added here.
    QStringList green = names(screen->fragrances);
    green.sort();
    EXPECT_EQ(green, (QStringList{QStringLiteral("Blood Orange Tango"), QStringLiteral("Fig Leaf")}));

    screen->itemSelected(7);  // citrus: the family card alone
    EXPECT_TRUE(screen->fragrances.isEmpty());
    EXPECT_EQ(screen->fragrancesCollectionView->numberOfItemsInSection(0), 1);
    EXPECT_EQ(familyCard(screen)->titleLabel->text(), QStringLiteral("CITRUS"));
}

TEST_F(WheelScreenTest, TheFamilyCardOpensTheWholeFamilyInQueryOrder)
{
    OlvyWheelViewController* screen = openWheel();
    screen->itemSelected(8);
    NavigationController* navigation = screen->navigationController();
    screen->didSelectItemAtIndexPath(screen->fragrancesCollectionView, IndexPath{0, 0});
    settle();
    auto* list = qobject_cast<OlvyFragrancesResultsViewController*>(navigation->topViewController());
    ASSERT_TRUE(list);
    // The list holds all four stocked water fragrances by name, including the one that the three
    // cards left out. Tide Pool belongs to the family too but is not stocked, so it must not
    // appear.
    EXPECT_EQ(names(list->fragrances),
        (QStringList{QStringLiteral("Aqua Lumen"), QStringLiteral("Driftwood Mist"), QStringLiteral("Sea Salt"), QStringLiteral("Wave")}));
    EXPECT_EQ(list->title(), QStringLiteral("Water fragrances"));
    EXPECT_EQ(list->headerTitle, QStringLiteral("Water"));
    EXPECT_EQ(list->headerImage.name(), QStringLiteral("header_water"));

    // Back on the wheel, the family and its three cards are as they were.
    const QStringList shown = names(screen->fragrances);
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(names(screen->fragrances), shown);
    EXPECT_EQ(screen->currentFamily.familyId, 0);
}

TEST_F(WheelScreenTest, AFragranceCardIsTheFragranceHandedToTheDetails)
{
    OlvyWheelViewController* screen = openWheel();
    screen->itemSelected(8);
    // The family card takes item 0, so item n shows fragrance n - 1: item 2 is the fragrance at
    // index 1.
    screen->didSelectItemAtIndexPath(screen->fragrancesCollectionView, IndexPath{0, 2});
    ASSERT_TRUE(screen->currentFragrance.has_value());
    EXPECT_EQ(screen->currentFragrance->name, screen->fragrances.at(1).name);
}

// Every frame of a drag is drawn, and no step of it asks for a layout pass: the rotation
// touches transforms only.
TEST_F(WheelScreenTest, ADragRendersEveryFrameWithoutALayoutPass)
{
    OlvyWheelViewController* screen = openWheel();
    WheelScrollViewManager* wheel = screen->fragranceWheelImageView;
    // Walks the view tree depth first and stops at the first view whose layout is pending.
    const auto anyViewNeedsLayout = [](View* root) {
        std::function<bool(View*)> walk = [&](View* view) {
            if (view->needsLayout())
                return true;
            for (View* subview : view->subviews()) {
                if (walk(subview))
                    return true;
            }
            return false;
        };
        return walk(root);
    };
    // The finger straight down the visible rim, as the automation's drag moves it.
    const QPointF from(25, 175), to(25, 657);
    // The path of 482 points is cut into 60 moves of about 8 points each.
    constexpr int kFrames = 60;
    window->dispatchTouch(Touch::Phase::Began, from);
    const QImage first = window->renderCanvas(1);
    int framesWithLayout = 0;
    int recycled = 0;
    qint64 index = wheel->itemChangeIndex();
    QImage previous = first;
    for (int frame = 1; frame <= kFrames; ++frame) {
        window->dispatchTouch(Touch::Phase::Moved, from + (to - from) * (frame / double(kFrames)));
        // The flags are read before the frame is rendered, so they are seen just as the move left
        // them.
        if (anyViewNeedsLayout(window->rootView()))
            ++framesWithLayout;
        if (wheel->itemChangeIndex() != index) {
            ++recycled;
            index = wheel->itemChangeIndex();
        }
        const QImage shown = window->renderCanvas(1);
        EXPECT_NE(shown, previous) << "frame " << frame;
        previous = shown;
    }
    EXPECT_EQ(framesWithLayout, 0);
    // Shows that the drag really crossed ring positions. A turn too small to recycle items would
    // make the layout check above prove little.
    EXPECT_GT(recycled, 5);
    window->dispatchTouch(Touch::Phase::Ended, to);
    settle();
    // The wheel starts on segment 0, and the finger's path turns it clockwise by about 150
    // degrees, which ends on segment 8.
    EXPECT_EQ(wheel->segment(), 8);
    EXPECT_EQ(screen->familyTitle, QStringLiteral("Water"));
}

} // namespace
} // namespace olvy::test
