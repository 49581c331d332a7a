/*
 * Runs a stack of screens under a bar that shows the top screen's title and buttons and a way
 * back. Each push, pop or replacement first changes the stack and then, if the top is another
 * screen, goes through transition, which sends the appearance calls, updates the bar, moves the
 * views and finally deletes the removed screens. The bar rebuilds itself whenever one of the two
 * items it watches changes. While a slide runs, the content takes no touches and the bar keeps one
 * tap, which it performs when the last slide has ended.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>

namespace olvy {

namespace {

constexpr qreal kMargin = 16;
constexpr double kSlideSeconds = 0.3;

// The back button: a chevron and the title of the screen it leads back to.
class BackButton : public Button {
public:
    // layoutSubviews measures the title with this same font to find the button's width.
    BackButton() { setFont(Font::helveticaNeue(17)); }

protected:
    void draw(QPainter& painter) const override
    {
        painter.save();
        // Multiplied with the opacity in force, so a bar that is already faded stays faded.
        if (isHighlighted())
            painter.setOpacity(painter.opacity() * 0.5);
        const QRectF area = bounds();
        const qreal middle = area.center().y();
        QPainterPath chevron;
        // The tip is 2 from the left edge and the arms reach to 12, 10 above and below the middle.
        // The title starts at 20, the same 20 that layoutSubviews counts in the width.
        chevron.moveTo(area.left() + 12, middle - 10);
        chevron.lineTo(area.left() + 2, middle);
        chevron.lineTo(area.left() + 12, middle + 10);
        painter.setPen(QPen(titleColor(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
        painter.setFont(font());
        painter.drawText(area.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
        painter.restore();
    }
};

bool isDark(const QColor& color)
{
    // HSL lightness is the mean of the strongest and the weakest channel, so a navy of (0, 0, 128)
    // is about 0.25 and counts as dark.
    return color.lightnessF() < 0.5;
}

} // namespace

NavigationBar::NavigationBar()
    : View(QRectF(0, 0, Window::kCanvasWidth, kHeight))
{
    m_backButton = new BackButton;
    m_backButton->setHidden(true);
    addSubview(m_backButton);
    m_titleLabel = new Label;
    m_titleLabel->setFont(Font::avenirHeavy(17));
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    addSubview(m_titleLabel);
    // Comes after the title label exists, because the setter also picks the title's colour to
    // contrast with the bar.
    setBarTintColor(m_barTintColor);
}

void NavigationBar::setBarTintColor(const QColor& color)
{
    m_barTintColor = color;
    m_titleLabel->setTextColor(isDark(color) ? Qt::white : Qt::black);
    setNeedsDisplay();
}

void NavigationBar::setTintColor(const QColor& color)
{
    m_tintColor = color;
    m_backButton->setTitleColor(color);
    // Buttons made for titled items take the tint when they are created, so they have to be made
    // again.
    rebuild();
}

// `action` must hold a function: calling an empty std::function throws.
void NavigationBar::setBackAction(std::function<void()> action)
{
    m_backButton->addTarget(Control::Event::TouchUpInside, [action = std::move(action)](Control*) { action(); });
}

void NavigationBar::showItems(NavigationItem* item, NavigationItem* previous)
{
    // Old connections go first. After a push the former top item becomes the previous one, and
    // without this it would be connected twice and rebuild the bar twice for each change.
    for (NavigationItem* watched : {m_item.data(), m_previous.data()}) {
        if (watched)
            disconnect(watched, nullptr, this, nullptr);
    }
    m_item = item;
    m_previous = previous;
    // The bar follows changes of both items: a back item set while the screen below appears shows at once.
    for (NavigationItem* watched : {item, previous}) {
        if (watched)
            connect(watched, &NavigationItem::changed, this, &NavigationBar::rebuild);
    }
    rebuild();
}

// The previous item's own back item decides first, even with an empty title; then comes that
// screen's title, then "Back". Without a previous item there is no title, and rebuild hides the
// button.
QString NavigationBar::backTitle() const
{
    if (!m_previous)
        return {};
    if (BarButtonItem* back = m_previous->backBarButtonItem())
        return back->title();
    return m_previous->title().isEmpty() ? QStringLiteral("Back") : m_previous->title();
}

void NavigationBar::clearItemViews()
{
    // Item views stay with the items that own them; the buttons made here for titled items go.
    for (const auto& [view, madeHere] : std::as_const(m_itemViews)) {
        if (!view)
            continue;
        // Deleting a view that came from an item would take it from its owner, so such a view only
        // leaves the bar.
        if (madeHere)
            delete view;
        else
            view->removeFromSuperview();
    }
    m_itemViews.clear();
}

// Makes the bar's content afresh from the current items, with no attempt to reuse buttons. It only
// creates and attaches views; their places are set later in layoutSubviews.
void NavigationBar::rebuild()
{
    clearItemViews();
    m_backButton->setTitle(backTitle());
    m_backButton->setHidden(!m_previous || (m_item && m_item->hidesBackButton()));
    // A title view takes the label's place, so the label is emptied rather than shown behind it.
    m_titleLabel->setText(m_item && !m_item->titleView() ? m_item->title() : QString());
    if (!m_item) {
        setNeedsLayout();
        return;
    }
    if (View* titleView = m_item->titleView()) {
        m_itemViews.append({titleView, false});
        addSubview(titleView);
    }
    for (BarButtonItem* item : m_item->rightBarButtonItems()) {
        // A fixed space has no view; layoutSubviews takes its width off directly.
        if (item->isFixedSpace())
            continue;
        View* view = item->customView();
        // Noted before `view` is filled in below, since afterwards a custom view and a made button
        // look alike.
        const bool madeHere = !view;
        if (!view) {
            // A titled item shows as a plain button in the bar's tint colour; the bar owns it.
            auto* button = new Button(item->title());
            button->setTitleColor(m_tintColor);
            // layoutSubviews uses the size the button already has, so it must be set here.
            button->sizeToFit();
            // The item may be deleted while its button still shows; the guard turns such a tap
            // into nothing.
            QPointer<BarButtonItem> guarded(item);
            button->addTarget(Control::Event::TouchUpInside, [guarded](Control*) {
                if (guarded)
                    guarded->trigger();
            });
            view = button;
        }
        // Lets layoutSubviews find the view that stands for this item.
        item->setPresentingView(view);
        m_itemViews.append({view, madeHere});
        addSubview(view);
    }
    setNeedsLayout();
}

// Right-hand items are placed from the right edge inwards, so the first in the list is the
// outermost. In a bar 1000 wide the edge starts at 984: a button of 60 takes 924 to 984, a space
// of 20 moves the edge to 904, and a button of 40 then starts at 864.
void NavigationBar::layoutSubviews()
{
    const qreal middle = frame().height() / 2;
    // 20 for the chevron, the title's width and 8 to spare: a title 52 wide gives a button of 80.
    const qreal backWidth = 20 + QFontMetricsF(m_backButton->font()).horizontalAdvance(m_backButton->title()) + 8;
    m_backButton->setFrame(QRectF(8, middle - 22, backWidth, 44));
    qreal right = frame().width() - kMargin;
    if (m_item) {
        for (BarButtonItem* item : m_item->rightBarButtonItems()) {
            if (item->isFixedSpace()) {
                right -= item->width();
                continue;
            }
            View* view = item->presentingView();
            // An item's view can be missing or sit in another parent; moving it from here would
            // disturb that parent, and it takes no room in the bar.
            if (!view || view->superview() != this)
                continue;
            const QSizeF size = view->frame().size();
            view->setFrame(QRectF(right - size.width(), middle - size.height() / 2, size.width(), size.height()));
            right -= size.width();
        }
        if (View* titleView = m_item->titleView()) {
            // A title view keeps the size it was given. An empty one takes its intrinsic size,
            // with negative values raised to 0.
            QRectF frame(QPointF(), titleView->frame().size());
            if (frame.isEmpty())
                frame.setSize(titleView->intrinsicContentSize().expandedTo(QSizeF(0, 0)));
            frame.moveCenter(QPointF(this->frame().width() / 2, middle));
            titleView->setFrame(frame);
        }
    }
    // Leaves 200 free on both sides, so the title stays centred in the bar whatever the buttons
    // take up.
    m_titleLabel->setFrame(QRectF(200, middle - 22, frame().width() - 400, 44));
}

void NavigationBar::draw(QPainter& painter) const
{
    painter.fillRect(bounds(), m_barTintColor);
    const QRectF area = bounds();
    // A translucent line half a point high along the bottom edge, light on a dark bar and dark on
    // a light one.
    painter.fillRect(QRectF(area.left(), area.bottom() - 0.5, area.width(), 0.5),
        isDark(m_barTintColor) ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 60));
}

// Starting to hold only sets the flag; ending it also performs the tap that was kept.
void NavigationBar::setHoldsTaps(bool holds)
{
    m_holdsTaps = holds;
    if (holds)
        return;
    // Cleared before the action runs, because the action may start another slide, which holds taps
    // again and needs an empty place.
    const QPointer<Control> held = std::exchange(m_heldTap, nullptr);
    // The bar may have been rebuilt since the tap, so a control that was deleted, removed, hidden
    // or disabled meanwhile is not fired.
    if (held && held->isDescendantOf(this) && !held->isHidden() && held->isEnabled())
        held->sendActionsForEvent(Control::Event::TouchUpInside);
}

View* NavigationBar::hitTest(const QPointF& point)
{
    View* hit = View::hitTest(point);
    // While taps are held the bar takes every touch on it itself, so no button acts at once.
    return hit && m_holdsTaps ? this : hit;
}

void NavigationBar::touchesEnded(const Touch& touch)
{
    // Only the first tap is kept; later ones during the same hold do not replace it.
    if (!m_holdsTaps || touch.tapCount == 0 || m_heldTap) {
        View::touchesEnded(touch);
        return;
    }
    // Calls the base hitTest, since the bar's own would answer with the bar while taps are held.
    // The walk upwards finds the control when the tap landed on a view inside it.
    for (View* view = View::hitTest(touch.locationInView(this)); view && view != this; view = view->superview()) {
        if (auto* control = qobject_cast<Control*>(view)) {
            m_heldTap = control;
            return;
        }
    }
}

QString NavigationBar::automationText() const
{
    // Taken from the item and not from the label, which is empty when a title view is shown.
    return m_item ? m_item->title() : QString();
}

NavigationController::NavigationController(ViewController* rootViewController)
{
    if (rootViewController)
        setViewControllers({rootViewController});
}

NavigationController::~NavigationController()
{
    // The screens are also QObject children, but the base destructor would delete them only after
    // the view below is gone, so they are deleted here first.
    for (const auto& controller : std::as_const(m_stack))
        delete controller;
    // The bar and the content view belong to the view: it goes while they are still this screen's.
    destroyView();
    m_bar = nullptr;
    m_content = nullptr;
}

void NavigationController::loadView()
{
    auto* root = new View(Window::frame());
    root->setBackgroundColor(Qt::white);
    m_content = new View(root->bounds());
    // Sliding screens pass beyond the content's edges and must not show outside it.
    m_content->setClipsToBounds(true);
    root->addSubview(m_content);
    m_bar = new NavigationBar;
    QPointer<NavigationController> self(this);
    m_bar->setBackAction([self] {
        if (self)
            self->popViewControllerAnimated(true);
    });
    root->addSubview(m_bar);
    setView(root);
}

// The stack from root to top, leaving out screens that were deleted elsewhere. The other methods
// take positions from this list and not from m_stack, which can still hold null entries.
QList<ViewController*> NavigationController::viewControllers() const
{
    QList<ViewController*> list;
    for (const auto& controller : m_stack) {
        if (controller)
            list.append(controller);
    }
    return list;
}

ViewController* NavigationController::topViewController() const
{
    const QList<ViewController*> list = viewControllers();
    return list.isEmpty() ? nullptr : list.last();
}

QRectF NavigationController::contentFrame() const
{
    const QRectF all = Window::frame();
    return m_barHidden ? all : all.adjusted(0, NavigationBar::kHeight, 0, 0);
}

void NavigationController::layoutContent()
{
    // Loads the view if needed, which creates m_content and m_bar.
    view();
    m_content->setFrame(contentFrame());
    m_bar->setHidden(m_barHidden);
    // During a slide the animation sets the top screen's frame, so it is left alone here.
    if (ViewController* top = topViewController(); top && !isTransitioning())
        top->setContainerFrame(QRectF(QPointF(), contentFrame().size()));
}

// The change takes effect at once; `animated` has no influence.
void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    // An unchanged value still goes on while the view is not loaded, because layoutContent then
    // loads it.
    if (hidden == m_barHidden && isViewLoaded())
        return;
    m_barHidden = hidden;
    layoutContent();
}

// Replaces the whole stack without a slide. From A, B, C to A, D, the screens B and C are removed
// and the top changes from C to D. The list must not hold null, as each entry is used unchecked.
void NavigationController::setViewControllers(const QList<ViewController*>& controllers)
{
    view();
    ViewController* oldTop = topViewController();
    QList<ViewController*> removed = viewControllers();
    m_stack.clear();
    for (ViewController* controller : controllers) {
        removed.removeAll(controller);
        controller->setParent(this);
        controller->m_navigationController = this;
        m_stack.append(controller);
    }
    ViewController* top = topViewController();
    // With a new top, transition deletes the removed screens after their last appearance call.
    // With the same top nothing moves, so they can go at once.
    if (top != oldTop)
        transition(oldTop, top, true, false, removed);
    else
        qDeleteAll(removed);
}

void NavigationController::pushViewController(ViewController* controller, bool animated)
{
    // A screen can be in the stack only once; pushing it again does nothing.
    if (!controller || m_stack.contains(controller))
        return;
    view();
    ViewController* from = topViewController();
    controller->setParent(this);
    controller->m_navigationController = this;
    m_stack.append(controller);
    // The first screen has nothing to slide over, so it appears without animation. The stack is
    // already changed by now, because updateBar reads it.
    transition(from, controller, true, animated && from, {});
}

// Returns the screen taken off, or null when only the root is left, which is never popped.
ViewController* NavigationController::popViewControllerAnimated(bool animated)
{
    const QList<ViewController*> list = viewControllers();
    if (list.size() < 2)
        return nullptr;
    const QList<ViewController*> removed = popToViewController(list.at(list.size() - 2), animated);
    return removed.isEmpty() ? nullptr : removed.last();
}

QList<ViewController*> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    const QList<ViewController*> list = viewControllers();
    return list.isEmpty() ? QList<ViewController*>{} : popToViewController(list.first(), animated);
}

// In a stack A, B, C, D, popping to B has index 1: A and B are kept, C and D are returned. Only D
// slides and gets the disappear calls; C is just deleted with it. A screen that is not in the
// stack or is already on top changes nothing.
QList<ViewController*> NavigationController::popToViewController(ViewController* controller, bool animated)
{
    QList<ViewController*> list = viewControllers();
    const qsizetype index = list.indexOf(controller);
    if (index < 0 || index == list.size() - 1)
        return {};
    ViewController* from = list.last();
    QList<ViewController*> removed = list.mid(index + 1);
    // The stack is cut before the transition, which reads the bar's items from it and deletes only
    // screens no longer in it.
    m_stack.clear();
    for (ViewController* kept : list.mid(0, index + 1))
        m_stack.append(kept);
    // Popped screens are deleted once off screen; the caller gets them until then.
    transition(from, controller, false, animated, removed);
    return removed;
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    // The top screen fills the bar and the one below it gives the back title; with a single screen
    // there is no way back.
    const QList<ViewController*> list = viewControllers();
    m_bar->showItems(list.isEmpty() ? nullptr : list.last()->navigationItem(),
        list.size() > 1 ? list.at(list.size() - 2)->navigationItem() : nullptr);
}

// The stack must already be in its new state. `forward` chooses the direction of the slide, and
// `removed` lists the screens to delete when it ends.
void NavigationController::transition(ViewController* from, ViewController* to, bool forward, bool animated,
    const QList<ViewController*>& removed)
{
    view();
    if (from == to)
        return;
    if (from)
        from->viewWillDisappear(animated);
    if (to) {
        // Built in the area under the bar as it stands; a screen that shows or hides the bar
        // in its will-appear step is resized once below.
        if (!to->isViewLoaded())
            to->setContainerFrame(QRectF(QPointF(), contentFrame().size()));
        // The view is loaded before the will-appear call, so the screen can work with it there.
        to->view();
        to->viewWillAppear(animated);
    }
    // The incoming screen may have shown or hidden the bar in its will-appear step.
    m_content->setFrame(contentFrame());
    m_bar->setHidden(m_barHidden);
    // After the will-appear call, so that title and buttons set there are in the bar from the
    // start.
    updateBar();
    const QSizeF size = contentFrame().size();
    const QRectF shown(QPointF(), size);
    View* fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    View* toView = to ? to->view() : nullptr;
    if (toView) {
        // Records the final frame, while the view itself may start off to one side.
        to->m_containerFrame = shown;
        // With content 1000 wide, a push brings the new screen in from 1000 and moves the old one
        // to -300; a pop brings the lower screen from -300 and sends the top one out to 1000.
        toView->setFrame(animated ? shown.translated(forward ? size.width() : -size.width() * 0.3, 0) : shown);
        m_content->addSubview(toView);
        // In a pop the leaving screen has to lie over the one it uncovers, which was just added.
        if (!forward && fromView)
            m_content->bringSubviewToFront(fromView);
    }
    // A count and not a flag, since transitions can overlap: the end of the first must not free
    // the touches while the second still runs.
    ++m_transitions;
    if (animated) {
        m_content->setUserInteractionEnabled(false);
        m_bar->setHoldsTaps(true);
    }
    QPointer<NavigationController> self(this);
    // Any of these screens can be deleted before the slide ends, so the completion checks guarded
    // pointers and not the plain ones.
    QPointer<ViewController> guardedFrom(from), guardedTo(to);
    QList<QPointer<ViewController>> doomed;
    for (ViewController* controller : removed)
        doomed.append(controller);
    // Both screens slide as pictures, painted once, unless something in them changes.
    for (View* sliding : {fromView, toView}) {
        if (sliding && animated)
            sliding->setCachesRendering(true);
    }
    // Without animation the duration is 0, and the same two functions still set the final frames
    // and do the cleaning up.
    Animator::animate(animated ? kSlideSeconds : 0,
        [=] {
            if (toView)
                toView->setFrame(shown);
            if (fromView)
                fromView->setFrame(shown.translated(forward ? -size.width() * 0.3 : size.width(), 0));
        },
        [=](bool) {
            if (!self)
                return;
            --self->m_transitions;
            for (const QPointer<ViewController>& slid : {guardedFrom, guardedTo}) {
                if (slid && slid->isViewLoaded())
                    slid->view()->setCachesRendering(false);
            }
            // A later transition may have made this screen the top again during the slide; its
            // view must then stay.
            if (guardedFrom && guardedFrom->isViewLoaded() && guardedFrom != self->topViewController())
                guardedFrom->view()->removeFromSuperview();
            if (guardedFrom)
                guardedFrom->viewDidDisappear(animated);
            if (guardedTo)
                guardedTo->viewDidAppear(animated);
            // Comes after the did-disappear call, which the leaving screen must still receive. A
            // screen put back on the stack meanwhile is kept.
            for (const auto& controller : doomed) {
                if (controller && !self->m_stack.contains(controller))
                    delete controller;
            }
            // Also false if one of the appearance calls above has just started a slide; that one
            // then releases the touches when it ends.
            if (!self->isTransitioning()) {
                self->m_content->setUserInteractionEnabled(true);
                // Last: a held back or home tap may start the next slide.
                self->m_bar->setHoldsTaps(false);
            }
        }, AnimationCurve::EaseInEaseOut);
}

} // namespace olvy
