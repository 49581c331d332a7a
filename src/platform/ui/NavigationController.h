#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

namespace olvy {

class BarButtonItem;
class Button;
class Control;
class Label;
class NavigationItem;

// The bar across the top of a navigation stack: the back button (titled by the back item of
// the screen below), the top screen's title view or title in the middle, its right-hand items.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 64;

    NavigationBar();

    QColor barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const QColor& color);
    // The colour of the bar's buttons and titles.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);

    // Shows `item`; with a `previous` item (the screen below), a back button titled by its
    // back item, else by its title, else "Back".
    void showItems(NavigationItem* item, NavigationItem* previous);
    QString backTitle() const;
    Button* backButton() const { return m_backButton; }
    void setBackAction(std::function<void()> action);

    QString automationText() const override;

    // While the stack slides, a tap on one of the bar's buttons is held rather than given to
    // it; when the slide ends (`setHoldsTaps(false)`) the first such tap is given to its button
    // if that is still on the bar, which already shows the screen the slide leads to.
    void setHoldsTaps(bool holds);
    View* hitTest(const QPointF& point) override;
    void touchesEnded(const Touch& touch) override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) const override;

private:
    void clearItemViews();
    void rebuild();

    QColor m_barTintColor = QColor(0xf7, 0xf7, 0xf7);
    QColor m_tintColor = QColor(0x00, 0x7a, 0xff);
    QPointer<NavigationItem> m_item;
    QPointer<NavigationItem> m_previous;
    Button* m_backButton = nullptr;
    Label* m_titleLabel = nullptr;
    bool m_holdsTaps = false;
    QPointer<Control> m_heldTap;
    // The views shown for the item's title view and right-hand items, and whether the bar made
    // each (a button for a titled item) rather than the item owning it.
    QList<QPair<QPointer<View>, bool>> m_itemViews;
};

// A stack of screens under one navigation bar. Pushing slides the new screen in from the
// right; popping slides it out (0.3 s); the bar follows the top screen at once. While a screen
// slides, touches reach neither screen, and a tap on the bar's buttons (back, home) is applied
// when the slide ends.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* rootViewController = nullptr);
    ~NavigationController() override;

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    void setViewControllers(const QList<ViewController*>& controllers);

    // The stack owns the screens on it; a popped screen is deleted once it is off screen.
    void pushViewController(ViewController* controller, bool animated);
    ViewController* popViewControllerAnimated(bool animated);
    QList<ViewController*> popToViewController(ViewController* controller, bool animated);
    QList<ViewController*> popToRootViewControllerAnimated(bool animated);

    NavigationBar* navigationBar() const { return m_bar; }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // True while a push or pop slides.
    bool isTransitioning() const { return m_transitions > 0; }

    void loadView() override;

private:
    void transition(ViewController* from, ViewController* to, bool forward, bool animated,
        const QList<ViewController*>& removed);
    void updateBar();
    QRectF contentFrame() const;
    void layoutContent();

    QList<QPointer<ViewController>> m_stack;
    NavigationBar* m_bar = nullptr;
    View* m_content = nullptr;
    bool m_barHidden = false;
    int m_transitions = 0;
};

} // namespace olvy
