/*
 * Shows a view controller's view in an arrowed bubble laid over the window. A backdrop covering
 * the canvas holds the bubble, which holds the content, and m_backdrop being set is what counts as
 * visible. Touches outside and calls from code both end in dismiss(), which fades the backdrop out
 * and frees it, while the content controller stays for the next presentation.
 */
#include "platform/ui/Popover.h"

#include "platform/ui/Animator.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace olvy {

namespace {

// Covers the canvas: a touch that reaches it fell outside the bubble.
class Backdrop : public View {
public:
    Backdrop(const QRectF& frame, std::function<void()> touchedOutside)
        : View(frame), m_touchedOutside(std::move(touchedOutside)) {}
    void touchesBegan(const Touch&) override
    {
        if (m_touchedOutside)
            m_touchedOutside();
    }
    void touchesMoved(const Touch&) override {}
    void touchesEnded(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}

private:
    std::function<void()> m_touchedOutside;
};

// The white bubble with its arrow, pointing up at `arrowX` (own coordinates).
class Bubble : public View {
public:
    using View::View;
    qreal arrowX = 0;
    bool arrowUp = true;

    // The empty strips beside the arrow count as inside too.
    bool pointInside(const QPointF& point) const override { return bounds().contains(point); }

protected:
    void draw(QPainter& painter) const override
    {
        const QRectF area = bounds();
        const qreal arrow = PopoverController::kArrowHeight;
        const QRectF body = arrowUp ? area.adjusted(0, arrow, 0, 0) : area.adjusted(0, 0, 0, -arrow);
        QPainterPath path;
        path.addRoundedRect(body, 8, 8);
        QPainterPath tip;
        // The arrow's base reaches 1 point into the body, so the two shapes overlap and unite into
        // one outline with no line across the base.
        const qreal baseY = arrowUp ? body.top() + 1 : body.bottom() - 1;
        const qreal tipY = arrowUp ? area.top() : area.bottom();
        tip.moveTo(arrowX - arrow, baseY);
        tip.lineTo(arrowX, tipY);
        tip.lineTo(arrowX + arrow, baseY);
        tip.closeSubpath();
        path = path.united(tip);
        painter.save();
        painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
        painter.setBrush(Qt::white);
        painter.drawPath(path);
        painter.restore();
    }
};

} // namespace

namespace {

// Popovers are listed in order of construction, whether shown or not; visiblePopovers() filters
// them.
QList<PopoverController*>& livePopovers()
{
    static QList<PopoverController*> all;
    return all;
}

} // namespace

PopoverController::PopoverController(ViewController* content)
    : m_content(content)
{
    if (content)
        content->setParent(this);
    livePopovers().append(this);
}

PopoverController::~PopoverController()
{
    // A bubble already fading out is no longer in m_backdrop; the completion handler in dismiss()
    // frees that one.
    livePopovers().removeOne(this);
    if (m_backdrop)
        delete m_backdrop;
}

QList<PopoverController*> PopoverController::visiblePopovers()
{
    QList<PopoverController*> visible;
    for (PopoverController* popover : std::as_const(livePopovers())) {
        if (popover->isPopoverVisible())
            visible.append(popover);
    }
    return visible;
}

void PopoverController::setPopoverContentSize(const QSizeF& size, bool animated)
{
    // The size is only stored; a bubble already on screen keeps its own until the next
    // presentation.
    Q_UNUSED(animated);
    m_contentSize = size;
}

void PopoverController::presentPopoverFromBarButtonItem(BarButtonItem* item, bool animated)
{
    View* anchor = item ? item->presentingView() : nullptr;
    // When no view shows the item, the anchor is a 44-point square starting 60 points from the
    // canvas's right edge.
    const QRectF rect = anchor ? anchor->convertRectToView(anchor->bounds(), nullptr)
                               : QRectF(Window::kCanvasWidth - 60, 10, 44, 44);
    presentPopoverFromRect(rect, animated);
}

void PopoverController::presentPopoverFromRect(const QRectF& rect, bool animated)
{
    Window* window = Window::keyWindow();
    if (!window || !m_content || isPopoverVisible())
        return;
    const QRectF canvas = window->frame();
    // The backdrop can outlive the popover while it fades, so the callback holds a guarded
    // pointer.
    QPointer<PopoverController> self(this);
    auto* backdrop = new Backdrop(canvas, [self] {
        if (self)
            self->dismiss(true, true);
    });
    m_backdrop = backdrop;

    // Below the anchor when there is room, else above it; kept inside the canvas.
    const bool below = rect.bottom() + kArrowHeight + m_contentSize.height() + kMargin <= canvas.height();
    // Only the height grows by the arrow: 320 by 480 content needs a 320 by 492 bubble.
    const QSizeF size(m_contentSize.width(), m_contentSize.height() + kArrowHeight);
    // Centred on the anchor, then pushed inside the margins. On a canvas 1024 wide, an anchor
    // centred at 1000 asks for x = 840 and gets 694. The content must be at least 20 points
    // narrower than the canvas, since qBound needs its limits in order.
    const qreal x = qBound(kMargin, rect.center().x() - size.width() / 2, canvas.width() - kMargin - size.width());
    const qreal y = below ? rect.bottom() : rect.top() - size.height();
    auto* bubble = new Bubble(QRectF(QPointF(x, y), size));
    bubble->arrowUp = below;
    // The arrow follows the anchor but stays clear of the rounded corners: in that example 1000 -
    // 694 = 306 is held to 300, the limit for a width of 320.
    bubble->arrowX = qBound(kArrowHeight + 8, rect.center().x() - x, size.width() - kArrowHeight - 8);
    backdrop->addSubview(bubble);

    View* content = m_content->view();
    // With the arrow on top the content starts 12 points down; otherwise the arrow's space is left
    // below it.
    content->setFrame(QRectF(QPointF(0, below ? kArrowHeight : 0), m_contentSize));
    content->setCornerRadius(8);
    content->setClipsToBounds(true);
    m_content->viewWillAppear(animated);
    bubble->addSubview(content);
    window->overlayView()->addSubview(backdrop);
    backdrop->setAlpha(0);
    // The content may be deleted before the animation ends, so the completion handler checks it.
    QPointer<ViewController> shown(m_content);
    Animator::animate(animated ? 0.2 : 0, [backdrop] { backdrop->setAlpha(1); }, [shown, animated](bool) {
        if (shown)
            shown->viewDidAppear(animated);
    });
}

void PopoverController::dismissPopoverAnimated(bool animated)
{
    dismiss(animated, false);
}

void PopoverController::dismiss(bool animated, bool byUser)
{
    if (!m_backdrop)
        return;
    // Forget the bubble first: a second touch or call while it fades does nothing.
    QPointer<View> backdrop;
    // From here isPopoverVisible() is false, although the bubble is still fading; the handlers
    // below work on their own copy of the pointer.
    backdrop.swap(m_backdrop);
    if (m_content)
        m_content->viewWillDisappear(animated);
    QPointer<ViewController> content(m_content);
    Animator::animate(animated ? 0.2 : 0, [backdrop] { backdrop->setAlpha(0); }, [backdrop, content, animated](bool) {
        if (content && content->isViewLoaded()) {
            // The content stays with its controller, to be shown again next time.
            content->view()->removeFromSuperview();
            content->viewDidDisappear(animated);
        }
        // The content has left the bubble by now, so it does not go with the backdrop.
        // deleteLater() waits for the event loop, so no backdrop code is still running when it is
        // destroyed.
        if (backdrop) {
            backdrop->removeFromSuperview();
            backdrop->deleteLater();
        }
    });
    // The delegate hears of it without waiting for the fade. It is held by a plain pointer, so it
    // must outlive the popover or be reset with setDelegate().
    if (byUser && m_delegate)
        m_delegate->popoverControllerDidDismissPopover(this);
}

} // namespace olvy
