#pragma once

#include "platform/ui/CollectionView.h"

namespace olvy {

class Label;
class TableView;

// A row of a table: a content view and, on demand, a text label; grey while selected.
class TableViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit TableViewCell(const QRectF& frame = {});

    // A label filling the content view, made on first use.
    Label* textLabel();

protected:
    void layoutSubviews() override;

private:
    Label* m_textLabel = nullptr;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView* tableView);
    virtual int numberOfRowsInSection(TableView* tableView, int section) = 0;
    virtual TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // The row to select instead, or none to select nothing; the default keeps the row.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);
    virtual void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);
    virtual qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);
};

// Rows one below the other across the whole width, in sections, from a data source; rows are
// cells registered under an identifier (prototype cells) and reused as the list scrolls.
class TableView : public CollectionView {
    Q_OBJECT
public:
    explicit TableView(const QRectF& frame = {});

    TableViewDataSource* tableDataSource() const { return m_tableDataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* tableDelegate() const { return m_tableDelegate; }
    void setDelegate(TableViewDelegate* delegate);
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);

    TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForSelectedRow() const;
    void selectRowAtIndexPath(const IndexPath& indexPath) { selectItemAtIndexPath(indexPath); }
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) { deselectItemAtIndexPath(indexPath, animated); }

    qreal heightOfRow(const IndexPath& indexPath);

protected:
    std::optional<IndexPath> willSelectItemAtIndexPath(const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(const IndexPath& indexPath) override;
    int sectionCount() override;
    int itemCount(int section) override;
    CollectionViewCell* makeCell(const IndexPath& indexPath) override;
    void drawOverlay(QPainter& painter) const override;

private:
    TableViewDataSource* m_tableDataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    qreal m_rowHeight = 44;
    QColor m_separatorColor = QColor(0xc8, 0xc7, 0xcc);
};

} // namespace olvy
