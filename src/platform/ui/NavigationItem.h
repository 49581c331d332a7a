#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace olvy {

class View;

// An item of the navigation bar: a titled button, a button made of a custom view, or a fixed space.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit BarButtonItem(const QString& title = {}, Action action = {});
    // The item shows `view` (a button, an image) at the view's own size; the item owns it.
    explicit BarButtonItem(View* customView);
    static BarButtonItem* fixedSpace(qreal width);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    View* customView() const { return m_customView; }
    bool isFixedSpace() const { return m_fixedSpace; }
    qreal width() const { return m_width; }
    void setWidth(qreal width) { m_width = width; }
    void trigger() const;
    void setAction(Action action) { m_action = std::move(action); }

    // The bar view currently showing this item (the bar sets it), for popovers presented from it.
    View* presentingView() const { return m_presentingView; }
    void setPresentingView(View* view) { m_presentingView = view; }

signals:
    void changed();

private:
    QString m_title;
    Action m_action;
    QPointer<View> m_customView;
    QPointer<View> m_presentingView;
    bool m_fixedSpace = false;
    qreal m_width = 0;
};

// What a screen shows in the navigation bar while it is on top: a title or a title view,
// the right-hand items (from the right edge inwards), and the back item that the screen
// pushed after it shows as its back button.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    View* titleView() const { return m_titleView; }
    // The item owns the view.
    void setTitleView(View* view);
    BarButtonItem* backBarButtonItem() const { return m_backItem; }
    // The item owns the bar items given to it.
    void setBackBarButtonItem(BarButtonItem* item);
    QList<BarButtonItem*> rightBarButtonItems() const;
    BarButtonItem* rightBarButtonItem() const;
    void setRightBarButtonItem(BarButtonItem* item);
    void setRightBarButtonItems(const QList<BarButtonItem*>& items);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    void adopt(QObject* object);

    QString m_title;
    QPointer<View> m_titleView;
    QPointer<BarButtonItem> m_backItem;
    QList<QPointer<BarButtonItem>> m_rightItems;
    bool m_hidesBackButton = false;
};

} // namespace olvy
