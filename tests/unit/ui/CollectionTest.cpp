/*
 * Puts a CollectionView and a TableView into a Window and checks where items lie, which cells
 * exist, what a tap selects and how a drag scrolls. The fixture hands one source object to the
 * grid as data source and as delegate, then lays the window out, which makes the grid ask that
 * source for sizes and cells. Tests then scroll, touch or change the names and read the result
 * from the grid or from what the source recorded. The grid starts at the window's origin, so until
 * it scrolls a touch position is also a position in its content.
 */
#include "UiTestSupport.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QTest>
#include <gtest/gtest.h>

namespace olvy {
namespace {

// A card as the screens have it: made from an interface file, filled by the data source.
class CardCell : public CollectionViewCell {
    Q_OBJECT
public:
    // Counts each construction, so a test can tell a newly made cell from a reused one.
    CardCell()
    {
        name = new Label;
        contentView()->addSubview(name);
        ++made;
    }
    Label* name;
    // Shared by the whole program and not set back in SetUp, so a test must compare it with a
    // value it took earlier.
    static inline int made = 0;
};

// Section 0 is a single banner and section 1 the cards, one for each name. Plain data drives both,
// so a test can change the names and reload.
class GridSource : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    int numberOfSectionsInCollectionView(CollectionView*) override { return 2; }
    int numberOfItemsInSection(CollectionView*, int section) override { return section == 0 ? 1 : names.size(); }
    CollectionViewCell* cellForItemAtIndexPath(CollectionView* view, const IndexPath& indexPath) override
    {
        // The banner's cell is a plain CollectionViewCell, so it must be returned before the cast
        // below, which holds for cards alone.
        if (indexPath.section == 0)
            return view->dequeueReusableCellWithReuseIdentifier(QStringLiteral("header_cell"), indexPath);
        // The unchecked cast relies on SetUp: "fragrance_cell" is registered with the interface
        // file name that Nib::registerClass ties to CardCell.
        auto* cell = static_cast<CardCell*>(view->dequeueReusableCellWithReuseIdentifier(QStringLiteral("fragrance_cell"), indexPath));
        // Set on each request, because a reused cell still carries the name of the item it showed
        // before.
        cell->name->setText(names.at(indexPath.item));
        return cell;
    }
    QSizeF sizeForItemAtIndexPath(CollectionView*, CollectionViewFlowLayout*, const IndexPath& indexPath) override
    {
        // The banner fills the width of 1024, and cards of 256 make exactly four columns.
        return indexPath.section == 0 ? QSizeF(1024, 184) : QSizeF(256, 350);
    }
    // No insets and no spacing, so the expected frames are plain multiples of the card size.
    EdgeInsets insetForSectionAtIndex(CollectionView*, CollectionViewFlowLayout*, int) override { return {}; }
    qreal minimumInteritemSpacingForSectionAtIndex(CollectionView*, CollectionViewFlowLayout*, int) override { return 0; }
    qreal minimumLineSpacingForSectionAtIndex(CollectionView*, CollectionViewFlowLayout*, int) override { return 0; }
    bool shouldSelectItemAtIndexPath(CollectionView*, const IndexPath& indexPath) override { return indexPath.section == 1; }
    void didSelectItemAtIndexPath(CollectionView*, const IndexPath& indexPath) override { selected.append(indexPath); }

    QStringList names;
    QList<IndexPath> selected;
};

// Holds a grid of one banner and 40 cards, already laid out when a test begins.
class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::application();
        // Must come before the layout below, which makes the first cards through this file name.
        Nib::registerClass<CardCell>(QStringLiteral("CardCellFile"));
        // 40 names make ten full rows of four cards.
        for (int i = 0; i < 40; ++i)
            source.names.append(QStringLiteral("Fragrance %1").arg(i));
        window = std::make_unique<Window>();
        grid = new CollectionView(QRectF(0, 0, 1024, 704));
        grid->registerClass<CollectionViewCell>(QStringLiteral("header_cell"));
        grid->registerNib(QStringLiteral("CardCellFile"), QStringLiteral("fragrance_cell"));
        grid->setDataSource(&source);
        grid->setDelegate(&source);
        window->rootView()->addSubview(grid);
        // Creates the cells in view, so tests can read them without a further layout.
        window->layoutIfNeeded();
    }
    // Began and Ended at one point with no move between them, which the grid takes as a tap and
    // not as a drag.
    void tap(const QPointF& at)
    {
        window->dispatchTouch(Touch::Phase::Began, at);
        window->dispatchTouch(Touch::Phase::Ended, at);
    }
    // Gives an empty string when the item has no cell on screen. Only for section 1, as the
    // banner's cell is no CardCell.
    QString nameAt(const IndexPath& indexPath) const
    {
        auto* cell = static_cast<CardCell*>(grid->cellForItemAtIndexPath(indexPath));
        return cell ? cell->name->text() : QString();
    }

    // Declared before the window and so destroyed after it, because the grid in the window was
    // given this object's address.
    GridSource source;
    std::unique_ptr<Window> window;
    CollectionView* grid = nullptr;
};

// The cases take both ends of a row and the last card. Item 9 is in row 2, column 1: x = 256 and y
// = 184 + 2 * 350 = 884.
TEST_F(CollectionTest, FlowFramesOfAGridUnderABanner)
{
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 0}), QRectF(0, 0, 1024, 184));
    const struct { int item; QRectF frame; } cases[] = {
        {0, QRectF(0, 184, 256, 350)},
        {3, QRectF(768, 184, 256, 350)},
        {4, QRectF(0, 534, 256, 350)},
        {9, QRectF(256, 884, 256, 350)},
        {39, QRectF(768, 184 + 9 * 350, 256, 350)},
    };
    for (const auto& row : cases)
        EXPECT_EQ(grid->frameForItemAtIndexPath({1, row.item}), row.frame) << row.item;
    EXPECT_EQ(grid->contentSize(), QSizeF(1024, 184 + 10 * 350));
}

TEST_F(CollectionTest, FlowInsetsSpacingAndHorizontalDirection)
{
    // Supplies no sizes or spacing and is not set as a delegate, so the values of the layout
    // object itself apply.
    struct Plain : CollectionViewDataSource {
        int numberOfItemsInSection(CollectionView*, int) override { return 5; }
        CollectionViewCell* cellForItemAtIndexPath(CollectionView* view, const IndexPath& at) override
        {
            return view->dequeueReusableCellWithReuseIdentifier(QStringLiteral("cell"), at);
        }
    } plain;
    auto* layout = new CollectionViewFlowLayout;
    layout->itemSize = QSizeF(100, 50);
    layout->sectionInset = EdgeInsets{10, 20, 30, 20};
    layout->minimumInteritemSpacing = 5;
    layout->minimumLineSpacing = 7;
    auto* view = new CollectionView(QRectF(0, 0, 330, 400), layout);
    view->registerClass<CollectionViewCell>(QStringLiteral("cell"));
    view->setDataSource(&plain);
    // Insets run top, left, bottom, right: item 1 starts at x = 20 + 100 + 5 = 125 and y = 10.
    window->rootView()->addSubview(view);
    // Across 330 - 40 of room: two items of 100 with 5 between; the third starts a line 7 lower.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 1}), QRectF(125, 10, 100, 50));
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 2}), QRectF(20, 67, 100, 50));
    // Five items in pairs need three lines, the last one half empty: 10 + 150 + 14 + 30 = 204.
    EXPECT_EQ(view->contentSize().height(), 10 + 3 * 50 + 2 * 7 + 30);

    // Sideways, items fill a column first: interitem spacing now lies between items in a column
    // and line spacing between columns.
    layout->scrollDirection = CollectionViewFlowLayout::ScrollDirection::Horizontal;
    view->setFrame(QRectF(0, 0, 400, 150));
    // Reloads after both the direction and the frame have changed, so the queries below see the
    // two together.
    view->reloadData();
    // Down 150 - 40 of room: two items of 50 with 5 between; the third starts a column 7 further right.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 1}), QRectF(20, 65, 100, 50));
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 2}), QRectF(127, 10, 100, 50));
    // Three columns again, with the left and right insets this time: 20 + 300 + 14 + 20 = 354.
    EXPECT_EQ(view->contentSize().width(), 20 + 3 * 100 + 2 * 7 + 20);
}

TEST_F(CollectionTest, OnlyVisibleCellsExistAndReusedCellsShowNewContent)
{
    // 704 points high: the banner and the first two rows of cards are in view.
    EXPECT_EQ(grid->visibleCells().size(), 1 + 8);
    // Taken once the first eight cards exist, so the difference below counts only cells made by
    // scrolling.
    const int madeBefore = CardCell::made;
    EXPECT_EQ(nameAt({1, 0}), QStringLiteral("Fragrance 0"));

    // Offset 1584 is the top of row 4, which begins with item 16. The view then reaches to 2288.
    grid->setContentOffset(QPointF(0, 184 + 350 * 4));
    window->layoutIfNeeded();
    EXPECT_EQ(grid->cellForItemAtIndexPath({1, 0}), nullptr) << "scrolled away";
    EXPECT_EQ(nameAt({1, 16}), QStringLiteral("Fragrance 16"));
    EXPECT_EQ(nameAt({1, 23}), QStringLiteral("Fragrance 23"));
    // Row 6 starts at 2284 and shows its top 4 points, so twelve cards are in view: eight can be
    // reused and at most four are new.
    EXPECT_LE(CardCell::made - madeBefore, 4) << "cells scrolled away are reused";

    // The same cell object shows another fragrance after a reload with new data.
    CollectionViewCell* cell = grid->cellForItemAtIndexPath({1, 16});
    // The grid keeps showing the old name until the reload makes it ask the source again.
    source.names[16] = QStringLiteral("Renamed");
    grid->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(nameAt({1, 16}), QStringLiteral("Renamed"));
    // Checks that the object is in use again, whichever item it now shows.
    EXPECT_TRUE(grid->visibleCells().contains(cell));
}

TEST_F(CollectionTest, TapSelectsACardButNotTheBanner)
{
    // y = 100 lies in the banner, which ends at 184 and which shouldSelectItemAtIndexPath refuses.
    tap(QPointF(100, 100));
    EXPECT_TRUE(source.selected.isEmpty());
    // y = 544 is 10 points into the second row (534 to 884) and x = 300 is in the second column:
    // item 4 + 1 = 5.
    tap(QPointF(300, 184 + 360));
    ASSERT_EQ(source.selected.size(), 1);
    EXPECT_EQ(source.selected.first(), (IndexPath{1, 5}));
    EXPECT_TRUE(grid->cellForItemAtIndexPath({1, 5})->isSelected());
}

// The touch starts on card 5, which would be selected if the drag still counted as a tap.
TEST_F(CollectionTest, DragScrollsWithMomentumAndCancelsTheTap)
{
    window->dispatchTouch(Touch::Phase::Began, QPointF(500, 600));
    for (int step = 1; step <= 5; ++step) {
        // Spreads the moves over real time, so the finger has a speed when it lifts: about 40
        // points in 10 ms.
        QTest::qWait(10);
        window->dispatchTouch(Touch::Phase::Moved, QPointF(500, 600 - step * 40));
    }
    window->dispatchTouch(Touch::Phase::Ended, QPointF(500, 400));
    EXPECT_TRUE(source.selected.isEmpty());
    // Read before the next wait gives the momentum time to run: five moves of 40 points make 200.
    const qreal released = grid->contentOffset().y();
    EXPECT_NEAR(released, 200, 1);
    EXPECT_TRUE(grid->isScrolling()) << "a fast release coasts";
    QTest::qWait(100);
    EXPECT_GT(grid->contentOffset().y(), released + 50);
    grid->stopScrolling();
    EXPECT_FALSE(grid->isScrolling());
}

// Logs both selection calls in one list, so a test can check their order as well as their number.
class RowSource : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRowsInSection(TableView*, int) override { return 30; }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& indexPath) override
    {
        TableViewCell* cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("result_cell"));
        cell->textLabel()->setText(QStringLiteral("Row %1").arg(indexPath.row()));
        return cell;
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) override
    {
        events.append(QStringLiteral("will %1").arg(indexPath.row()));
        // Returning no index path refuses the row, so didSelectRowAtIndexPath must not follow.
        if (indexPath.row() == 2)
            return std::nullopt;
        return indexPath;
    }
    void didSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath) override
    {
        events.append(QStringLiteral("did %1").arg(indexPath.row()));
        // Clears the selection at once, which is why the test finds no selected row afterwards.
        table->deselectRowAtIndexPath(indexPath, true);
    }
    QStringList events;
};

TEST_F(CollectionTest, TableSelectionAsksWillSelectThenDidSelect)
{
    RowSource rows;
    auto* table = new TableView(QRectF(0, 100, 400, 300));
    table->registerClass<TableViewCell>(QStringLiteral("result_cell"));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window->rootView()->addSubview(table);
    window->layoutIfNeeded();
    EXPECT_EQ(table->visibleCells().size(), 7); // 300 / 44, the last one cut
    // 196 points into the table is row 4 (176 to 220). The next tap, at 108, is the refused row 2
    // (88 to 132).
    tap(QPointF(50, 100 + 44 * 4 + 20));
    tap(QPointF(50, 100 + 44 * 2 + 20));
    EXPECT_EQ(rows.events, (QStringList{QStringLiteral("will 4"), QStringLiteral("did 4"), QStringLiteral("will 2")}));
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value()) << "deselected again by the delegate";
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(4, 0))->textLabel()->text(), QStringLiteral("Row 4"));
}

} // namespace
} // namespace olvy

#include "CollectionTest.moc"
