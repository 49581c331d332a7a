/*
 * Shows a data source's items in a scrolling view while holding cells only for those in sight. A
 * change of data, delegate, layout or frame size marks the layout out of date; the next layout
 * pass has the layout object compute the item frames, takes the content size from it and fills the
 * visible rectangle. Cells that leave the rectangle go to a pool keyed by reuse identifier, from
 * which dequeuing takes them again. Selection is held by index path in the collection, so it
 * outlives the cells that display it.
 */
#include "platform/ui/CollectionView.h"

#include "platform/foundation/SystemLog.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Nib.h"

namespace olvy {

CollectionViewCell::CollectionViewCell(const QRectF& frame)
    : View(frame)
    , m_contentView(new View(QRectF(QPointF(), frame.size())))
{
    addSubview(m_contentView);
    // A cell is painted once and then shown from its picture while the list scrolls.
    setCachesRendering(true);
}

// The content view and the selected background both fill the cell, so a background added at
// another size is fitted here.
void CollectionViewCell::layoutSubviews()
{
    const QRectF area(QPointF(), frame().size());
    m_contentView->setFrame(area);
    if (m_selectedBackground)
        m_selectedBackground->setFrame(area);
    View::layoutSubviews();
}

// Deletes the previous background, so the cell owns what it is given; null leaves it without one.
// The new view goes in at index 0, beneath the content view, and starts transparent unless the
// cell is already selected or highlighted.
void CollectionViewCell::setSelectedBackgroundView(View* view)
{
    delete m_selectedBackground;
    m_selectedBackground = view;
    if (view) {
        insertSubview(view, 0);
        showSelection(false);
    }
}

void CollectionViewCell::showSelection(bool animated)
{
    if (!m_selectedBackground)
        return;
    View* background = m_selectedBackground;
    // Either state is enough to show the background, so lifting the finger from a selected cell
    // leaves it visible.
    const qreal alpha = m_selected || m_highlighted ? 1 : 0;
    Animator::animate(animated ? 0.25 : 0, [background, alpha] { background->setAlpha(alpha); });
}

void CollectionViewCell::setSelected(bool selected, bool animated)
{
    m_selected = selected;
    showSelection(animated);
    setNeedsDisplay();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    showSelection(false);
    setPressed(highlighted);
}

int CollectionViewDataSource::numberOfSectionsInCollectionView(CollectionView*) { return 1; }

bool CollectionViewDelegateFlowLayout::shouldSelectItemAtIndexPath(CollectionView*, const IndexPath&) { return true; }
void CollectionViewDelegateFlowLayout::didSelectItemAtIndexPath(CollectionView*, const IndexPath&) {}

// This method and the three below fall back to the layout's own properties. The flow layout reads
// its values through the delegate whenever there is one, so a delegate that overrides only some of
// them leaves the rest as configured on the layout.
QSizeF CollectionViewDelegateFlowLayout::sizeForItemAtIndexPath(CollectionView*, CollectionViewFlowLayout* layout, const IndexPath&)
{
    return layout->itemSize;
}

EdgeInsets CollectionViewDelegateFlowLayout::insetForSectionAtIndex(CollectionView*, CollectionViewFlowLayout* layout, int)
{
    return layout->sectionInset;
}

qreal CollectionViewDelegateFlowLayout::minimumInteritemSpacingForSectionAtIndex(CollectionView*, CollectionViewFlowLayout* layout, int)
{
    return layout->minimumInteritemSpacing;
}

qreal CollectionViewDelegateFlowLayout::minimumLineSpacingForSectionAtIndex(CollectionView*, CollectionViewFlowLayout* layout, int)
{
    return layout->minimumLineSpacing;
}

// Records each section's largest item extent along the scroll direction, which tells
// indexPathsInRect how far back to search. A layout's prepare has to call this after filling
// m_frames, or the extents and direction stay those of the previous arrangement.
void CollectionViewLayout::framesReady(bool vertical)
{
    m_vertical = vertical;
    m_largestExtent.clear();
    for (const QList<QRectF>& section : std::as_const(m_frames)) {
        qreal largest = 0;
        for (const QRectF& frame : section)
            largest = qMax(largest, vertical ? frame.height() : frame.width());
        m_largestExtent.append(largest);
    }
}

QList<IndexPath> CollectionViewLayout::indexPathsInRect(const QRectF& rect) const
{
    QList<IndexPath> found;
    const qreal from = m_vertical ? rect.top() : rect.left();
    const qreal to = m_vertical ? rect.bottom() : rect.right();
    for (int section = 0; section < m_frames.size(); ++section) {
        const QList<QRectF>& frames = m_frames.at(section);
        const auto start = m_vertical ? [](const QRectF& frame) { return frame.top(); } : [](const QRectF& frame) { return frame.left(); };
        // A frame that meets the rect starts less than the largest item before the rect's start.
        const qreal earliest = from - m_largestExtent.value(section);
        // With rows of equal items 100 high and a rect starting at 500, the search begins at the
        // first frame whose top is beyond 400. One starting at exactly 400 ends at 500 and only
        // touches the rect.
        auto it = std::lower_bound(frames.cbegin(), frames.cend(), earliest,
            [&start](const QRectF& frame, qreal value) { return start(frame) <= value; });
        for (; it != frames.cend() && start(*it) < to; ++it) {
            // A frame that starts early enough may still end before the rect or lie to one side of
            // it, so the full intersection is tested.
            if (it->intersects(rect))
                found.append(IndexPath{section, int(it - frames.cbegin())});
        }
    }
    return found;
}

// Packs items from the leading edge and leaves unused room at the end of the line. In a view 320
// wide with insets and item spacing of 10, items 100 wide start at 10 and 120; a third would end
// at 330, past the limit of 310, and so opens a new line.
void CollectionViewFlowLayout::prepare(CollectionView* collectionView)
{
    // Worked out along the scroll direction ("main") and across it ("cross"), then turned
    // into frames: vertical scrolling fills lines across the width, horizontal down the height.
    const bool vertical = scrollDirection == ScrollDirection::Vertical;
    const QSizeF viewSize = collectionView->frame().size();
    const qreal crossExtent = vertical ? viewSize.width() : viewSize.height();
    CollectionViewDelegateFlowLayout* delegate = collectionView->delegate();
    m_frames.clear();
    qreal main = 0;
    qreal widestCross = 0;
    const int sections = collectionView->numberOfSections();
    for (int section = 0; section < sections; ++section) {
        const EdgeInsets inset = delegate ? delegate->insetForSectionAtIndex(collectionView, this, section) : sectionInset;
        const qreal itemSpacing = delegate ? delegate->minimumInteritemSpacingForSectionAtIndex(collectionView, this, section) : minimumInteritemSpacing;
        const qreal lineSpacing = delegate ? delegate->minimumLineSpacingForSectionAtIndex(collectionView, this, section) : minimumLineSpacing;
        const qreal crossStart = vertical ? inset.left : inset.top;
        const qreal crossEnd = crossExtent - (vertical ? inset.right : inset.bottom);
        main += vertical ? inset.top : inset.left;

        QList<QRectF> frames;
        QList<int> line; // indexes into frames of the current line
        qreal cross = crossStart;
        qreal lineThickness = 0;
        const auto closeLine = [&] {
            // Items are centred across the line's thickness.
            for (int index : std::as_const(line)) {
                QRectF& frame = frames[index];
                const qreal thickness = vertical ? frame.height() : frame.width();
                const qreal offset = (lineThickness - thickness) / 2;
                if (vertical)
                    frame.moveTop(main + offset);
                else
                    frame.moveLeft(main + offset);
            }
            main += lineThickness;
            line.clear();
            cross = crossStart;
            lineThickness = 0;
        };
        const int items = collectionView->numberOfItemsInSection(section);
        for (int item = 0; item < items; ++item) {
            const QSizeF size = delegate ? delegate->sizeForItemAtIndexPath(collectionView, this, {section, item}) : itemSize;
            const qreal along = vertical ? size.width() : size.height();
            const qreal thickness = vertical ? size.height() : size.width();
            // The first item of a line is placed even when it is too long, so no empty line is
            // ever closed. The 0.001 keeps items that exactly fill the line from wrapping through
            // rounding.
            if (!line.isEmpty() && cross + itemSpacing + along > crossEnd + 0.001) {
                closeLine();
                // Line spacing is added only between two lines of a section; after its last line
                // comes the inset alone.
                main += lineSpacing;
            }
            if (!line.isEmpty())
                cross += itemSpacing;
            frames.append(vertical ? QRectF(cross, 0, size.width(), size.height()) : QRectF(0, cross, size.width(), size.height()));
            line.append(int(frames.size()) - 1);
            cross += along;
            // An overlong item widens the content: in a view 320 wide, an item 400 wide with
            // insets of 10 on both sides makes the content 420 wide.
            widestCross = qMax(widestCross, cross + (vertical ? inset.right : inset.bottom));
            lineThickness = qMax(lineThickness, thickness);
        }
        if (!line.isEmpty())
            closeLine();
        main += vertical ? inset.bottom : inset.right;
        // A section without items still adds its empty list, so that positions in m_frames match
        // section numbers.
        m_frames.append(frames);
    }
    m_contentSize = vertical ? QSizeF(qMax(crossExtent, widestCross), main) : QSizeF(main, qMax(crossExtent, widestCross));
    framesReady(vertical);
}

// Takes ownership of the layout; null selects a new flow layout.
CollectionView::CollectionView(const QRectF& frame, CollectionViewLayout* layout)
    : ScrollView(frame)
    , m_layout(layout ? layout : new CollectionViewFlowLayout)
{
    setBackgroundColor(Qt::white);
}

CollectionView::~CollectionView() = default;

// Replaces the owned layout. The new one must not be null, because the next layout pass calls it
// unchecked.
void CollectionView::setCollectionViewLayout(CollectionViewLayout* layout)
{
    m_layout.reset(layout);
    m_layoutValid = false;
    setNeedsLayout();
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void CollectionView::setDelegate(CollectionViewDelegateFlowLayout* delegate)
{
    m_delegate = delegate;
    m_layoutValid = false;
    setNeedsLayout();
}

void CollectionView::registerCellFactory(const QString& identifier, CellFactory factory)
{
    m_factories.emplace(identifier, std::move(factory));
}

// Each call of the factory instantiates the nib afresh and keeps one cell, the last if there are
// several; the other top-level views are deleted. A nib without a cell yields null, which
// dequeuing replaces with a plain cell.
void CollectionView::registerNib(const QString& nibName, const QString& identifier)
{
    registerCellFactory(identifier, [nibName]() -> CollectionViewCell* {
        CollectionViewCell* cell = nullptr;
        for (View* view : Nib::instantiate(nibName)) {
            if (auto* candidate = qobject_cast<CollectionViewCell*>(view)) {
                delete cell;
                cell = candidate;
            } else {
                delete view;
            }
        }
        return cell;
    });
}

// Prefers a pooled cell, and calls prepareForReuse only for those, not for newly made ones. An
// unknown identifier is logged and still gives a plain cell, so the caller never receives null.
// The index path plays no part in the choice.
CollectionViewCell* CollectionView::dequeueReusableCellWithReuseIdentifier(const QString& identifier, const IndexPath&)
{
    QList<CollectionViewCell*>& pool = m_pool[identifier];
    if (!pool.isEmpty()) {
        CollectionViewCell* cell = pool.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    CollectionViewCell* cell = nullptr;
    if (const auto factory = m_factories.constFind(identifier); factory != m_factories.constEnd())
        cell = (*factory)();
    else
        SystemLog::write(QStringLiteral("no cell registered under '%1'").arg(identifier));
    if (!cell)
        cell = new CollectionViewCell;
    cell->m_reuseIdentifier = identifier;
    // Parenting the cell at once means the collection owns it even if the data source never
    // returns it for display.
    cell->setParent(this);
    return cell;
}

// Clears selection and highlight before pooling, so a reused cell does not carry over the look of
// its former item. Callers must take the cell out of m_visible themselves.
void CollectionView::enqueue(CollectionViewCell* cell)
{
    cell->removeFromSuperview();
    cell->setSelected(false);
    cell->setHighlighted(false);
    m_pool[cell->reuseIdentifier()].append(cell);
}

// Selection and the pressed item are dropped because their index paths may name different items in
// the new data. The cells are only pooled here; replacements are requested during the next layout
// pass.
void CollectionView::reloadData()
{
    for (CollectionViewCell* cell : std::as_const(m_visible))
        enqueue(cell);
    m_visible.clear();
    m_selected.clear();
    m_pressed.reset();
    m_layoutValid = false;
    setNeedsLayout();
}

int CollectionView::sectionCount()
{
    return m_dataSource ? m_dataSource->numberOfSectionsInCollectionView(this) : 0;
}

int CollectionView::itemCount(int section)
{
    return m_dataSource ? m_dataSource->numberOfItemsInSection(this, section) : 0;
}

CollectionViewCell* CollectionView::makeCell(const IndexPath& indexPath)
{
    return m_dataSource ? m_dataSource->cellForItemAtIndexPath(this, indexPath) : nullptr;
}

// The cast is needed because the data source's methods take a non-const collection.
int CollectionView::numberOfSections() const
{
    return const_cast<CollectionView*>(this)->sectionCount();
}

int CollectionView::numberOfItemsInSection(int section) const
{
    return const_cast<CollectionView*>(this)->itemCount(section);
}

void CollectionView::prepareLayoutIfNeeded()
{
    if (m_layoutValid)
        return;
    // Set before prepare runs, since prepare calls the delegate: if that asks for an item's frame,
    // it comes back here and would otherwise start the layout again.
    m_layoutValid = true;
    m_layout->prepare(this);
    setContentSize(m_layout->contentSize());
    // When the content has shrunk, the old offset may lie beyond its end, so it is checked against
    // the new content size.
    const QPointF clamped = clampedOffset(contentOffset());
    if (clamped != contentOffset())
        setContentOffset(clamped);
}

// Gives an empty rect for an index path outside the current layout. updateVisibleCells relies on
// this to retire cells whose item is gone.
QRectF CollectionView::frameForItemAtIndexPath(const IndexPath& indexPath)
{
    prepareLayoutIfNeeded();
    const auto& frames = m_layout->frames();
    if (indexPath.section < 0 || indexPath.section >= frames.size())
        return {};
    const QList<QRectF>& section = frames.at(indexPath.section);
    return indexPath.item >= 0 && indexPath.item < section.size() ? section.at(indexPath.item) : QRectF();
}

// The flow layout breaks its lines by the view's size, so a resize calls for new frames.
void CollectionView::didChangeFrameSize()
{
    ScrollView::didChangeFrameSize();
    m_layoutValid = false;
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    prepareLayoutIfNeeded();
    updateVisibleCells();
}

// While the layout is out of date nothing is done here; the coming layoutSubviews updates the
// cells from fresh frames.
void CollectionView::contentOffsetChanged()
{
    // Scrolling only swaps the cells at the edges; nothing is laid out again for it.
    if (m_layoutValid)
        updateVisibleCells();
}

// Retires cells first and requests new ones second, so that a cell scrolled off one edge can be
// reused at the other within the same pass.
void CollectionView::updateVisibleCells()
{
    const QRectF visible = bounds();
    const auto& frames = m_layout->frames();
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        const QRectF frame = frameForItemAtIndexPath(it.key());
        if (frame.isNull() || !frame.intersects(visible)) {
            enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath& indexPath : m_layout->indexPathsInRect(visible)) {
        if (m_visible.contains(indexPath))
            continue;
        CollectionViewCell* cell = makeCell(indexPath);
        // An item without a cell is not entered in m_visible, so the data source is asked for it
        // again at the next update.
        if (!cell)
            continue;
        cell->setFrame(frames.at(indexPath.section).at(indexPath.item));
        // Pooling cleared the cell's state, so the selection is restored from m_selected. This is
        // how a selected item looks selected again after scrolling away and back.
        cell->setSelected(m_selected.contains(indexPath));
        addSubview(cell);
        m_visible.insert(indexPath, cell);
    }
}

// Null for an item out of sight, even when it exists or is selected.
CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const
{
    return m_visible.value(indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const
{
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

// Takes a point in content coordinates and returns the first match in section and item order.
// QRectF counts its edges as inside, so where items meet at 100, a point at 100 belongs to the
// earlier one.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const QPointF& point)
{
    prepareLayoutIfNeeded();
    const auto& frames = m_layout->frames();
    for (int section = 0; section < frames.size(); ++section) {
        for (int item = 0; item < frames.at(section).size(); ++item) {
            if (frames.at(section).at(item).contains(point))
                return IndexPath{section, item};
        }
    }
    return std::nullopt;
}

QList<CollectionViewCell*> CollectionView::visibleCells() const
{
    return m_visible.values();
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    return m_visible.keys();
}

// Does not consult or notify the delegate; touchesEnded does that around this call. An item out of
// sight can be selected too, since only its index path is stored. Selecting an item twice adds no
// second entry and does not toggle it.
void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath)
{
    if (!m_multipleSelection) {
        for (const IndexPath& selected : std::as_const(m_selected)) {
            if (CollectionViewCell* cell = cellForItemAtIndexPath(selected))
                cell->setSelected(false);
        }
        m_selected.clear();
    }
    if (!m_selected.contains(indexPath))
        m_selected.append(indexPath);
    if (CollectionViewCell* cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool animated)
{
    m_selected.removeAll(indexPath);
    CollectionViewCell* cell = cellForItemAtIndexPath(indexPath);
    if (!cell)
        return;
    cell->setSelected(false, animated);
}

// Without a delegate every item may be selected. The caller goes on with the returned path, not
// with the one it passed in.
std::optional<IndexPath> CollectionView::willSelectItemAtIndexPath(const IndexPath& indexPath)
{
    if (m_delegate && !m_delegate->shouldSelectItemAtIndexPath(this, indexPath))
        return std::nullopt;
    return indexPath;
}

void CollectionView::didSelectItemAtIndexPath(const IndexPath& indexPath)
{
    if (m_delegate)
        m_delegate->didSelectItemAtIndexPath(this, indexPath);
}

void CollectionView::touchesBegan(const Touch& touch)
{
    m_pressed = indexPathForItemAtPoint(touch.locationInView(this));
    if (m_pressed) {
        if (CollectionViewCell* cell = cellForItemAtIndexPath(*m_pressed))
            cell->setHighlighted(true);
    }
}

void CollectionView::touchesCancelled(const Touch&)
{
    if (m_pressed) {
        if (CollectionViewCell* cell = cellForItemAtIndexPath(*m_pressed))
            cell->setHighlighted(false);
    }
    m_pressed.reset();
}

// Selects only when the finger lifts over the item it went down on: pressing item 2 and releasing
// over item 3 or a gap merely removes the highlight.
void CollectionView::touchesEnded(const Touch& touch)
{
    // Copied first because touchesCancelled resets m_pressed.
    const std::optional<IndexPath> pressed = m_pressed;
    touchesCancelled(touch);
    if (!pressed || indexPathForItemAtPoint(touch.locationInView(this)) != pressed)
        return;
    const std::optional<IndexPath> chosen = willSelectItemAtIndexPath(*pressed);
    if (!chosen)
        return;
    // The selection is recorded before the delegate hears of it, so the delegate can deselect the
    // item or reload the data from its callback.
    selectItemAtIndexPath(*chosen);
    didSelectItemAtIndexPath(*chosen);
}

} // namespace olvy
