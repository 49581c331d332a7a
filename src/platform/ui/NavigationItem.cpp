/*
 * Stores what one screen puts in the navigation bar and signals changed() from the setters defined
 * here. Each of them stores first and emits last, so a slot that reads the item back sees the new
 * value.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/View.h"

namespace olvy {

BarButtonItem::BarButtonItem(const QString& title, Action action)
    : m_title(title)
    , m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(View* customView)
    : m_customView(customView)
{
    // The width is read from the frame once; resizing the view later leaves it as it is until
    // setWidth() is called.
    if (customView) {
        customView->setParent(this);
        m_width = customView->frame().width();
    }
}

BarButtonItem* BarButtonItem::fixedSpace(qreal width)
{
    auto* item = new BarButtonItem;
    item->m_fixedSpace = true;
    item->m_width = width;
    return item;
}

void BarButtonItem::setTitle(const QString& title)
{
    m_title = title;
    emit changed();
}

void BarButtonItem::trigger() const
{
    if (m_action)
        m_action();
}

void NavigationItem::adopt(QObject* object)
{
    // An object that already has a parent keeps it, so its lifetime stays with that owner.
    if (object && !object->parent())
        object->setParent(this);
}

void NavigationItem::setTitle(const QString& title)
{
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(View* view)
{
    // A view with both a parent and a superview is in use elsewhere and keeps its parent.
    if (view && (!view->parent() || !view->superview()))
        view->setParent(this);
    m_titleView = view;
    emit changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem* item)
{
    adopt(item);
    m_backItem = item;
    emit changed();
}

QList<BarButtonItem*> NavigationItem::rightBarButtonItems() const
{
    QList<BarButtonItem*> items;
    // An entry turns null when its item is deleted elsewhere, and is skipped here.
    for (const auto& item : m_rightItems) {
        if (item)
            items.append(item);
    }
    return items;
}

BarButtonItem* NavigationItem::rightBarButtonItem() const
{
    const QList<BarButtonItem*> items = rightBarButtonItems();
    return items.isEmpty() ? nullptr : items.first();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item)
{
    setRightBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{});
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem*>& items)
{
    m_rightItems.clear();
    for (BarButtonItem* item : items) {
        adopt(item);
        m_rightItems.append(item);
    }
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    emit changed();
}

} // namespace olvy
