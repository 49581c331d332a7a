#pragma once

#include "platform/ui/ScrollView.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <functional>
#include <optional>

namespace olvy {

class CollectionView;
class CollectionViewFlowLayout;

struct IndexPath {
    int section = 0;
    int item = 0;
    int row() const { return item; }
    static IndexPath forRow(int row, int section) { return {section, row}; }
    bool isValid() const { return section >= 0 && item >= 0; }
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend bool operator<(const IndexPath& a, const IndexPath& b)
    {
        return a.section != b.section ? a.section < b.section : a.item < b.item;
    }
};

// A cell of a collection or table: reused for other items as the content scrolls, so whatever
// an item sets on it must be set again for the next item (prepareForReuse runs in between).
class CollectionViewCell : public View {
    Q_OBJECT
public:
    explicit CollectionViewCell(const QRectF& frame = {});

    // Where the cell's content goes; it fills the cell.
    View* contentView() const { return m_contentView; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    bool isSelected() const { return m_selected; }
    // Animated, the selected background fades out (or in) over 0.25 s.
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    // Shown behind the content while the cell is selected or pressed; the cell owns it.
    View* selectedBackgroundView() const { return m_selectedBackground; }
    void setSelectedBackgroundView(View* view);
    virtual void prepareForReuse() {}

protected:
    void layoutSubviews() override;

private:
    friend class CollectionView;
    void showSelection(bool animated);

    View* m_contentView;
    View* m_selectedBackground = nullptr;
    QString m_reuseIdentifier;
    bool m_selected = false;
    bool m_highlighted = false;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView* collectionView);
    virtual int numberOfItemsInSection(CollectionView* collectionView, int section) = 0;
    virtual CollectionViewCell* cellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) = 0;
};

// The delegate of a collection under a flow layout: selection, and per-section and per-item
// measurements (by default the layout's own).
class CollectionViewDelegateFlowLayout {
public:
    virtual ~CollectionViewDelegateFlowLayout() = default;
    virtual bool shouldSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath);
    virtual void didSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath);
    virtual QSizeF sizeForItemAtIndexPath(CollectionView* collectionView, CollectionViewFlowLayout* layout, const IndexPath& indexPath);
    virtual EdgeInsets insetForSectionAtIndex(CollectionView* collectionView, CollectionViewFlowLayout* layout, int section);
    virtual qreal minimumInteritemSpacingForSectionAtIndex(CollectionView* collectionView, CollectionViewFlowLayout* layout, int section);
    virtual qreal minimumLineSpacingForSectionAtIndex(CollectionView* collectionView, CollectionViewFlowLayout* layout, int section);
};

// Where every item of a collection goes.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;
    // Computes every item's frame for the collection's current data and size.
    virtual void prepare(CollectionView* collectionView) = 0;
    virtual QSizeF contentSize() const = 0;
    // Frames of all items, by section.
    const QList<QList<QRectF>>& frames() const { return m_frames; }
    // The items whose frames meet `rect`, found by bisection: the frames of a section must run
    // in order along the scroll direction, as lines of a flow or rows of a table do.
    QList<IndexPath> indexPathsInRect(const QRectF& rect) const;

protected:
    // Called by prepare once the frames are in place.
    void framesReady(bool vertical);

    QList<QList<QRectF>> m_frames;

private:
    bool m_vertical = true;
    QList<qreal> m_largestExtent; // per section, along the scroll direction
};

// Items in lines, as many as fit across (or down), each line as high (wide) as its largest item,
// items centred in their line and lines left-aligned with the minimum item spacing between them.
// Sections follow one another, each with its insets.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    enum class ScrollDirection { Vertical, Horizontal };

    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    QSizeF itemSize = QSizeF(50, 50);
    EdgeInsets sectionInset;
    qreal minimumInteritemSpacing = 10;
    qreal minimumLineSpacing = 10;

    void prepare(CollectionView* collectionView) override;
    QSizeF contentSize() const override { return m_contentSize; }

private:
    QSizeF m_contentSize;
};

// A scrolling grid of cells from a data source. Only the cells of items in view exist; a cell
// scrolled away goes to a pool by reuse identifier and comes back for another item. Cells are
// registered by class or by interface-file name (Nib) under a reuse identifier.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    explicit CollectionView(const QRectF& frame = {}, CollectionViewLayout* layout = nullptr);
    ~CollectionView() override;

    CollectionViewLayout* collectionViewLayout() const { return m_layout.get(); }
    // Takes ownership.
    void setCollectionViewLayout(CollectionViewLayout* layout);
    CollectionViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDelegateFlowLayout* delegate() const { return m_delegate; }
    void setDelegate(CollectionViewDelegateFlowLayout* delegate);

    using CellFactory = std::function<CollectionViewCell*()>;
    void registerCellFactory(const QString& identifier, CellFactory factory);
    template <typename Cell>
    void registerClass(const QString& identifier)
    {
        registerCellFactory(identifier, [] { return new Cell; });
    }
    // The cell is the last top-level view of the interface file that is a cell.
    void registerNib(const QString& nibName, const QString& identifier);
    // A cell for the item: one from the pool when there is one, else a new one. An identifier
    // nobody registered writes one line to the system log and gives a plain cell.
    CollectionViewCell* dequeueReusableCellWithReuseIdentifier(const QString& identifier, const IndexPath& indexPath);

    // Drops every cell's content and asks the data source again at the next layout pass.
    void reloadData();
    int numberOfSections() const;
    int numberOfItemsInSection(int section) const;
    QRectF frameForItemAtIndexPath(const IndexPath& indexPath);
    // The cell showing the item, when it is in view.
    CollectionViewCell* cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(const QPointF& point);
    QList<CollectionViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleItems() const;

    QList<IndexPath> indexPathsForSelectedItems() const { return m_selected; }
    void selectItemAtIndexPath(const IndexPath& indexPath);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    bool allowsMultipleSelection() const { return m_multipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_multipleSelection = allows; }

    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void layoutSubviews() override;
    void contentOffsetChanged() override;
    void didChangeFrameSize() override;
    // The item a touch selects, or none; the default asks the delegate whether it may be selected.
    virtual std::optional<IndexPath> willSelectItemAtIndexPath(const IndexPath& indexPath);
    virtual void didSelectItemAtIndexPath(const IndexPath& indexPath);
    virtual int sectionCount();
    virtual int itemCount(int section);
    virtual CollectionViewCell* makeCell(const IndexPath& indexPath);

private:
    void prepareLayoutIfNeeded();
    void updateVisibleCells();
    void enqueue(CollectionViewCell* cell);

    std::unique_ptr<CollectionViewLayout> m_layout;
    CollectionViewDataSource* m_dataSource = nullptr;
    CollectionViewDelegateFlowLayout* m_delegate = nullptr;
    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<CollectionViewCell*>> m_pool;
    QMap<IndexPath, CollectionViewCell*> m_visible;
    QList<IndexPath> m_selected;
    std::optional<IndexPath> m_pressed;
    bool m_layoutValid = false;
    bool m_multipleSelection = false;
};

} // namespace olvy
