/*
 * Presents a collection view as a table: one full-width column of rows, with table-style data
 * source and delegate calls. The collection view's hooks for counts, cells and selection are
 * passed on to those two objects, with defaults when they are not set. RowLayout asks the table
 * for each row's height and stacks the frames. Changing the data source, delegate or row height
 * reloads the data, while a new separator color only redraws.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <QPainter>

namespace olvy {

namespace {

// Rows under one another, full width.
class RowLayout : public CollectionViewLayout {
public:
    explicit RowLayout(TableView* table) : m_table(table) {}

    // Visits every row of every section, so a delegate's height method runs once per row on each
    // pass and should be quick. Heights of 44 and 60 put the second row at y = 44 and make the
    // content 104 high.
    void prepare(CollectionView*) override
    {
        m_frames.clear();
        qreal y = 0;
        const qreal width = m_table->frame().width();
        for (int section = 0; section < m_table->numberOfSections(); ++section) {
            QList<QRectF> rows;
            for (int row = 0; row < m_table->numberOfItemsInSection(section); ++row) {
                const qreal height = m_table->heightOfRow(IndexPath::forRow(row, section));
                rows.append(QRectF(0, y, width, height));
                y += height;
            }
            // A section without rows still adds its empty list, so the position in m_frames stays
            // equal to the section number.
            m_frames.append(rows);
        }
        // Frames and size are both complete before framesReady is called.
        m_size = QSizeF(width, y);
        framesReady(true);
    }
    QSizeF contentSize() const override { return m_size; }

private:
    TableView* m_table;
    QSizeF m_size;
};

} // namespace

TableViewCell::TableViewCell(const QRectF& frame)
    : CollectionViewCell(frame)
{
    setBackgroundColor(Qt::white);
    auto* selection = new View;
    selection->setBackgroundColor(QColor(0xd9, 0xd9, 0xd9));
    setSelectedBackgroundView(selection);
}

// The label is created on first use, so cells that draw their own content carry none. It gets its
// frame in layoutSubviews, hence the request for layout.
Label* TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label;
        m_textLabel->setFont(Font::helveticaNeue(17));
        contentView()->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

void TableViewCell::layoutSubviews()
{
    // The base class goes first, so that the label is measured against the content view as it is
    // after that layout. In a content view 320 wide, the label gets 290.
    CollectionViewCell::layoutSubviews();
    if (m_textLabel)
        m_textLabel->setFrame(contentView()->bounds().adjusted(15, 0, -15, 0));
}

int TableViewDataSource::numberOfSectionsInTableView(TableView*) { return 1; }

// By default the selection goes ahead with the row as given. The return type lets an override name
// another row or none.
std::optional<IndexPath> TableViewDelegate::willSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    return indexPath;
}

void TableViewDelegate::didSelectRowAtIndexPath(TableView*, const IndexPath&) {}

// Falls back to the table's own row height, so a delegate that does not override this gives the
// same heights as no delegate.
qreal TableViewDelegate::heightForRowAtIndexPath(TableView* tableView, const IndexPath&)
{
    return tableView->rowHeight();
}

// The base starts without a layout because RowLayout needs a pointer to this table. It is
// installed once the base is constructed.
TableView::TableView(const QRectF& frame)
    : CollectionView(frame, nullptr)
{
    setCollectionViewLayout(new RowLayout(this));
    setAlwaysBounceVertical(true);
}

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_tableDataSource = dataSource;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_tableDelegate = delegate;
    reloadData();
}

void TableView::setRowHeight(qreal height)
{
    m_rowHeight = height;
    reloadData();
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    setNeedsDisplay();
}

qreal TableView::heightOfRow(const IndexPath& indexPath)
{
    return m_tableDelegate ? m_tableDelegate->heightForRowAtIndexPath(this, indexPath) : m_rowHeight;
}

// Gives a TableViewCell in every case, so data sources need no null check.
TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier)
{
    CollectionViewCell* cell = dequeueReusableCellWithReuseIdentifier(identifier, {});
    // The cast also fails for a null cell, and deleting null does nothing, so both cases reach the
    // plain row below.
    if (auto* row = qobject_cast<TableViewCell*>(cell))
        return row;
    // Something registered a cell that is no row: keep the identifier, give a plain row.
    delete cell;
    auto* row = new TableViewCell;
    // With the table as parent, a row that is never placed in a view is still deleted along with
    // the table.
    row->setParent(this);
    return row;
}

// The result is nullptr both when there is no cell for the row and when the cell is not a
// TableViewCell.
TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const
{
    return qobject_cast<TableViewCell*>(cellForItemAtIndexPath(indexPath));
}

// When several rows are selected, only the first in the collection view's list is reported.
std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    const QList<IndexPath> selected = indexPathsForSelectedItems();
    return selected.isEmpty() ? std::nullopt : std::optional<IndexPath>(selected.first());
}

std::optional<IndexPath> TableView::willSelectItemAtIndexPath(const IndexPath& indexPath)
{
    return m_tableDelegate ? m_tableDelegate->willSelectRowAtIndexPath(this, indexPath) : indexPath;
}

void TableView::didSelectItemAtIndexPath(const IndexPath& indexPath)
{
    if (m_tableDelegate)
        m_tableDelegate->didSelectRowAtIndexPath(this, indexPath);
}

// Without a data source, the table reports no sections, no rows and no cells, so it can exist
// before one is set.
int TableView::sectionCount()
{
    return m_tableDataSource ? m_tableDataSource->numberOfSectionsInTableView(this) : 0;
}

int TableView::itemCount(int section)
{
    return m_tableDataSource ? m_tableDataSource->numberOfRowsInSection(this, section) : 0;
}

CollectionViewCell* TableView::makeCell(const IndexPath& indexPath)
{
    return m_tableDataSource ? m_tableDataSource->cellForRowAtIndexPath(this, indexPath) : nullptr;
}

void TableView::drawOverlay(QPainter& painter) const
{
    // Hairlines under every row in view.
    painter.save();
    painter.setPen(QPen(m_separatorColor, 0.5));
    for (const CollectionViewCell* cell : visibleCells()) {
        const QRectF frame = cell->frame();
        // The pen is half a point wide and centred 0.25 above the row's bottom, so the line fills
        // just the last half point: 43.5 to 44 for a row ending at 44. It starts 15 points in, the
        // same inset as the text label's.
        painter.drawLine(QPointF(frame.left() + 15, frame.bottom() - 0.25), QPointF(frame.right(), frame.bottom() - 0.25));
    }
    painter.restore();
    // Called last, so whatever the base overlay draws lies on top of the separators.
    CollectionView::drawOverlay(painter);
}

} // namespace olvy
