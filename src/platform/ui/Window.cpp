/*
 * Shows a fixed-size canvas of views, scaled into a widget of whatever size, and turns the
 * widget's input into touches, text and scanned codes. Changed views are listed by viewChanged();
 * a pass in a later turn of the event loop lays out, converts the list into damaged pixels and
 * asks for a paint, which paintFrame() carries out piece by piece. Mouse and finger events meet in
 * dispatchTouch(), which follows one touch at a time until it ends, is cancelled or is taken over
 * by a scroll view. Layout runs before painting and hit testing, so both work on current frames.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/MainThreadWatch.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <QWheelEvent>
#include <QTimer>

namespace olvy {

namespace {

// The window built last, or the last one given a new root controller; null once that window is
// destroyed.
QPointer<Window> g_keyWindow;

// Wall-clock time in seconds with millisecond steps, so 1500 ms reads as 1.5. Touch timestamps and
// the multiple-tap interval both use this scale.
double now()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

// Taps closer together than this, in time and place, count as one multiple tap.
constexpr double kMultipleTapSeconds = 0.35;
// Measured in canvas points, so at a window scale of 2 it spans 40 widget pixels.
constexpr qreal kMultipleTapDistance = 20;

// Walks from `view` up to the root and returns the first scroll view that wants this movement. An
// inner scroller that declines `delta` leaves the chance to an outer one.
ScrollView* enclosingScrollView(View* view, const QPointF& delta)
{
    for (View* current = view; current; current = current->superview()) {
        if (auto* scroller = qobject_cast<ScrollView*>(current); scroller && scroller->wantsToScroll(delta))
            return scroller;
    }
    return nullptr;
}

// A layer that takes no touches itself, only its subviews do.
class PassThroughView : public View {
public:
    using View::View;
    View* hitTest(const QPointF& point) override
    {
        // A hit on the layer itself counts as a miss. The layer covers the whole canvas above the
        // screens, so without this it would take the touches meant for them.
        View* hit = View::hitTest(point);
        return hit == this ? nullptr : hit;
    }
};

} // namespace

Window::Window(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt does not clear the background for an opaque widget, so paintFrame() has to fill every
    // exposed pixel itself, the bars around the canvas included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    const QRectF canvas = frame();
    m_root = new View(canvas);
    m_root->setHostWindow(this);
    m_root->setBackgroundColor(Qt::white);
    m_screens = new View(canvas);
    m_overlay = new PassThroughView(canvas);
    // The screens go in before the overlay: the order of the subviews puts the overlay on top for
    // drawing and for touches.
    m_root->addSubview(m_screens);
    m_root->addSubview(m_overlay);
    resize(int(kCanvasWidth), int(kCanvasHeight));
    setMinimumSize(320, 240);
    g_keyWindow = this;
}

// The order matters: the controller goes first because it owns the root screen's view, which hangs
// in m_screens. The view tree is then detached from this window before it is deleted, so that
// dying views have no host to report to.
Window::~Window()
{
    if (g_keyWindow == this)
        g_keyWindow = nullptr;
    delete m_rootController;
    m_root->setHostWindow(nullptr);
    delete m_root;
}

Window* Window::keyWindow()
{
    return g_keyWindow;
}

// Takes ownership of `controller` and deletes the one it replaces. Passing the current controller
// again does nothing; nullptr leaves the screens layer empty.
void Window::setRootViewController(ViewController* controller)
{
    if (controller == m_rootController)
        return;
    if (m_rootController) {
        // The view leaves the tree here, while its controller, which owns it, still exists.
        m_rootController->view()->removeFromSuperview();
        delete m_rootController;
    }
    m_rootController = controller;
    if (!controller)
        return;
    controller->setParent(this);
    // The first call to view() builds the screen, so loading is over before the frame is set and
    // viewWillAppear() runs. The view joins the tree between the two appearance steps.
    View* view = controller->view();
    view->setFrame(frame());
    controller->viewWillAppear(false);
    m_screens->addSubview(view);
    controller->viewDidAppear(false);
    g_keyWindow = this;
}

// Maps canvas points to widget pixels with one scale for both axes, the largest at which the whole
// canvas fits, and centres the result. A widget twice the canvas width and three times its height
// gets scale 2, no side margin, and half a canvas height of margin above and below.
QTransform Window::canvasToWidget() const
{
    const qreal scale = qMin(width() / kCanvasWidth, height() / kCanvasHeight);
    const qreal dx = (width() - kCanvasWidth * scale) / 2;
    const qreal dy = (height() - kCanvasHeight * scale) / 2;
    return QTransform(scale, 0, 0, scale, dx, dy);
}

QPointF Window::canvasPointFromWidget(const QPointF& point) const
{
    return canvasToWidget().inverted().map(point);
}

void Window::layoutIfNeeded()
{
    m_root->layoutIfNeeded();
}

// Requests one layout and repaint pass; further requests before it runs are absorbed by the
// pending flag. The timer is tied to this window, so the pass is dropped if the window is
// destroyed first.
void Window::scheduleRepaint()
{
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    // The pass runs even while nothing is on screen (offscreen tests read the laid-out tree).
    QTimer::singleShot(0, this, [this] {
        const MainThreadWatch::Task task("the layout and repaint pass");
        // Cleared before the work starts, so that a change made during layout can arm another
        // pass. The damage stays in m_damage until paintFrame() takes it.
        m_repaintPending = false;
        layoutIfNeeded();
        collectChanges();
        if (!m_damage.isEmpty())
            update(m_damage);
    });
}

void Window::viewChanged(View* view)
{
    m_changedViews.append(view);
    scheduleRepaint();
}

// Adds a canvas rectangle to the damage, rounded outwards to whole pixels and cut to the widget.
// At scale 2 a span from 10 to 20 grows to 8 to 22 and becomes pixels 16 to 44, plus the margin.
// An empty or wholly outside rectangle schedules nothing.
void Window::invalidate(const QRectF& canvasRect)
{
    if (canvasRect.isEmpty())
        return;
    // Two points more on every side, for antialiased edges and glyphs reaching past their box.
    const QRect pixels = canvasToWidget().mapRect(canvasRect.adjusted(-2, -2, 2, 2)).toAlignedRect() & rect();
    if (pixels.isEmpty())
        return;
    m_damage += pixels;
    scheduleRepaint();
}

// Turns the list of changed views into damage. The list is taken out first, so views that change
// meanwhile gather in a fresh one.
void Window::collectChanges()
{
    const QList<QPointer<View>> changed = std::exchange(m_changedViews, {});
    for (const QPointer<View>& view : changed) {
        // Views that left since are gone from the canvas, where they were painted is noted.
        if (!view || view->window() != this || !view->m_markedChanged)
            continue;
        // Clearing the mark also makes a second entry for the same view in this list be skipped.
        view->m_markedChanged = false;
        const View* superview = view->superview();
        // Joins where the view was last painted with where it lies now, so the old place is
        // cleared as well. A view that moved from x 0–10 to x 20–30 damages the whole span 0–30.
        // The root has no superview and uses the identity map.
        invalidate(view->m_paintedRect | view->coveredRect(superview ? superview->presentationToCanvas() : QTransform()));
    }
}

// Paints the canvas into an image of its own at `scale`, without the bars. Layout has to run first
// even though the method is const, hence the cast.
QImage Window::renderCanvas(qreal scale) const
{
    const_cast<Window*>(this)->layoutIfNeeded();
    QImage image(QSize(qRound(kCanvasWidth * scale), qRound(kCanvasHeight * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    // Painted as the window paints, with the views' kept pictures.
    const QTransform canvas;
    // The map is the identity although the painter is scaled: views note what they cover in canvas
    // points, whatever the size of the output.
    m_root->renderTree(painter, &canvas);
    return image;
}

void Window::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion painted = paintFrame(painter, event->region());
    // What changed after this paint was asked for may lie outside its region: painted next time.
    const QRegion missed = painted - event->region();
    if (!missed.isEmpty())
        update(missed);
    // The mark that start-up is over, for whoever times it (bench/startup.py).
    if (!m_painted) {
        m_painted = true;
        SystemLog::write(QStringLiteral("first frame painted"));
    }
}

// Repaints the exposed region together with the damage collected so far, and returns what it
// painted. That can exceed the region when several pieces are merged into their bounding
// rectangle.
QRegion Window::paintFrame(QPainter& painter, const QRegion& exposed)
{
    // Layout comes first because it can move views; collectChanges() then adds their old and new
    // places to the damage before it is taken below.
    layoutIfNeeded();
    collectChanges();
    QRegion region = (std::exchange(m_damage, {}) | exposed) & rect();
    if (region.isEmpty())
        return region;
    const QTransform toWidget = canvasToWidget();
    const QRect canvas = toWidget.mapRect(frame()).toAlignedRect();
    painter.save();
    for (const QRect& bar : region - canvas)
        painter.fillRect(bar, Qt::black);
    // Each piece is painted under a plain rectangular clip, which the raster engine fills
    // fastest; past a few pieces, their bounding rectangle is painted once instead.
    constexpr int kMostPieces = 4;
    const QRegion inside = region & canvas;
    // Up to four rectangles are painted one by one; five or more become a single bounding
    // rectangle. Each piece costs a full walk of the view tree.
    const QList<QRect> pieces = inside.rectCount() > kMostPieces ? QList<QRect>{inside.boundingRect()}
                                                                  : QList<QRect>(inside.begin(), inside.end());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QTransform canvasMap;
    QRegion painted = region - inside;
    for (const QRect& piece : pieces) {
        // The clip is given in widget pixels, so the canvas transform left by the previous piece
        // has to go before the clip is set.
        painter.resetTransform();
        painter.setClipRect(piece);
        painter.setTransform(toWidget);
        m_root->renderTree(painter, &canvasMap);
        painted += piece;
    }
    painter.restore();
    return painted;
}

void Window::resizeEvent(QResizeEvent*)
{
    // The canvas has a new scale and place: all of it is painted again.
    m_damage = rect();
    update();
}

// The common path for mouse, finger and cancel input. A Began starts a new touch; the other phases
// apply to the active one and are ignored if there is none, for example after a press that hit no
// view.
void Window::dispatchTouch(Touch::Phase phase, const QPointF& canvasPoint)
{
    emit userActivity();
    layoutIfNeeded();
    const double time = now();
    if (phase == Touch::Phase::Began) {
        touchBegan(canvasPoint, time);
        return;
    }
    if (!m_active)
        return;
    Touch& touch = m_active->touch;
    touch.previousWindowLocation = touch.windowLocation;
    touch.windowLocation = canvasPoint;
    touch.timestamp = time;
    touch.phase = phase;
    if (phase == Touch::Phase::Moved) {
        touchMoved(*m_active);
        return;
    }
    // Ended or cancelled: the touch is over whatever its handlers do next.
    ActiveTouch finished = std::move(*m_active);
    m_active.reset();
    touchFinished(finished);
}

// Starts the single active touch, cancelling one still in progress. The hit view and its ancestors
// are walked from the inside out, and that order later decides which recogniser gets the first
// chance to claim the tap.
void Window::touchBegan(const QPointF& canvasPoint, double time)
{
    if (m_active)
        cancelActiveTouch();
    View* hit = m_root->hitTest(canvasPoint);
    if (!hit)
        return;
    // The interval runs from the end of the last tap to this press. With a tap lifted at 10.0 s, a
    // press at 10.2 s and 5 points away raises the count, while one at 10.4 s starts again at 1.
    if (time - m_lastTapTime < kMultipleTapSeconds && QLineF(canvasPoint, m_lastTapPoint).length() < kMultipleTapDistance)
        ++m_tapCount;
    else
        m_tapCount = 1;
    ActiveTouch active;
    active.hit = hit;
    active.start = canvasPoint;
    active.touch = Touch{Touch::Phase::Began, canvasPoint, canvasPoint, m_tapCount, time, hit};
    for (View* view = hit; view; view = view->superview()) {
        // A touch on a coasting scroll view only stops it.
        if (auto* scroller = qobject_cast<ScrollView*>(view); scroller && scroller->isScrolling())
            scroller->stopScrolling();
        for (GestureRecognizer* recognizer : view->gestureRecognizers()) {
            if (recognizer->isEnabled()) {
                active.recognizers.append(recognizer);
                recognizer->touchBegan(active.touch);
            }
        }
    }
    m_active = active;
    hit->touchesBegan(m_active->touch);
}

// Passes a move either to the scroll view that has taken the touch or to the recognisers and the
// hit view. A takeover needs the finger beyond the slop and a willing scroller; if none is
// willing, later moves try again.
void Window::touchMoved(ActiveTouch& active)
{
    const QPointF canvasPoint = active.touch.windowLocation;
    const bool wandered = QLineF(active.start, canvasPoint).length() > TapGestureRecognizer::kSlop;
    // A finger that wandered is no longer a tap.
    if (active.touch.tapCount > 0 && wandered)
        active.touch.tapCount = 0;
    if (!active.scrolling && wandered) {
        if (ScrollView* scroller = enclosingScrollView(active.hit, canvasPoint - active.start)) {
            // The scroll view takes the touch over: the view and the recognisers lose it.
            active.scrolling = true;
            active.scroller = scroller;
            cancelHandlers(active);
            Touch start = active.touch;
            // Dragging begins at the original press point, and the code below sends the current
            // point in the same move, so the distance covered before the takeover is passed on
            // too.
            start.windowLocation = active.start;
            scroller->beginDragging(start);
        }
    }
    if (active.scrolling) {
        if (active.scroller)
            active.scroller->drag(active.touch);
        // Returns even if the scroll view is gone: the other handlers were already told that the
        // touch was cancelled.
        return;
    }
    for (const auto& recognizer : std::as_const(active.recognizers)) {
        if (recognizer)
            recognizer->touchMoved(active.touch);
    }
    if (active.hit)
        active.hit->touchesMoved(active.touch);
}

// Delivers the end or cancellation of a touch that is no longer m_active. A scroll view that took
// the touch over is the sole receiver; otherwise the recognisers come before the hit view.
void Window::touchFinished(const ActiveTouch& finished)
{
    const bool ended = finished.touch.phase == Touch::Phase::Ended;
    if (finished.scrolling) {
        if (finished.scroller) {
            if (ended)
                finished.scroller->endDragging(finished.touch);
            else
                finished.scroller->stopScrolling();
        }
        return;
    }
    if (!ended) {
        cancelHandlers(finished);
        return;
    }
    if (finished.touch.tapCount > 0) {
        m_lastTapTime = finished.touch.timestamp;
        m_lastTapPoint = finished.touch.windowLocation;
    } else {
        // Zero lies far in the past on this clock, so the next press counts as a first tap.
        m_lastTapTime = 0;
    }
    bool recognized = false;
    for (const auto& recognizer : std::as_const(finished.recognizers)) {
        // Once one recogniser has claimed the tap, the remaining ones are not called at all.
        if (recognizer && !recognized && recognizer->touchEnded(finished.touch))
            recognized = true;
    }
    if (!finished.hit)
        return;
    if (recognized) {
        // A recognised tap takes the touch from the view, as the view would otherwise act on it too.
        Touch cancelled = finished.touch;
        cancelled.phase = Touch::Phase::Cancelled;
        finished.hit->touchesCancelled(cancelled);
    } else {
        finished.hit->touchesEnded(finished.touch);
    }
}

// Tells the recognisers and the hit view that the touch is over for them. The phase changes in a
// copy only, so a scroll view taking over still receives the touch as a move.
void Window::cancelHandlers(const ActiveTouch& active)
{
    Touch cancelled = active.touch;
    cancelled.phase = Touch::Phase::Cancelled;
    for (const auto& recognizer : active.recognizers) {
        if (recognizer)
            recognizer->touchCancelled(cancelled);
    }
    if (active.hit)
        active.hit->touchesCancelled(cancelled);
}

// Ends the touch at its last known place by way of dispatchTouch(), which also clears m_active.
void Window::cancelActiveTouch()
{
    if (!m_active)
        return;
    const QPointF at = m_active->touch.windowLocation;
    dispatchTouch(Touch::Phase::Cancelled, at);
}

void Window::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dispatchTouch(Touch::Phase::Began, canvasPointFromWidget(event->position()));
}

void Window::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no single button, so the set of buttons held down is tested instead.
    if (event->buttons() & Qt::LeftButton)
        dispatchTouch(Touch::Phase::Moved, canvasPointFromWidget(event->position()));
}

void Window::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dispatchTouch(Touch::Phase::Ended, canvasPointFromWidget(event->position()));
}

bool Window::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        // One finger drives the canvas; the first point of the event is it.
        auto* touch = static_cast<QTouchEvent*>(event);
        const QPointF at = touch->points().isEmpty() ? QPointF() : canvasPointFromWidget(touch->points().first().position());
        switch (event->type()) {
        case QEvent::TouchBegin: dispatchTouch(Touch::Phase::Began, at); break;
        case QEvent::TouchUpdate: dispatchTouch(Touch::Phase::Moved, at); break;
        case QEvent::TouchEnd: dispatchTouch(Touch::Phase::Ended, at); break;
        default: dispatchTouch(Touch::Phase::Cancelled, at); break;
        }
        // Accepting the event keeps the later updates coming and stops Qt from synthesising mouse
        // events from it, which would deliver the same touch twice.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

// Moves the text focus to `field`, or ends it with nullptr. The member changes before anything is
// notified, because the input method's queries are answered from it.
void Window::setFirstResponder(TextField* field)
{
    if (field == m_firstResponder)
        return;
    TextField* previous = m_firstResponder;
    m_firstResponder = field;
    if (previous)
        previous->setNeedsDisplay();
    if (field)
        field->setNeedsDisplay();
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->update(Qt::ImQueryAll);
    Keyboard::shared().focusChanged(this, field != nullptr);
    emit firstResponderChanged();
}

void Window::insertText(const QString& text)
{
    if (m_firstResponder)
        m_firstResponder->insertText(text);
}

void Window::deleteBackward()
{
    if (m_firstResponder)
        m_firstResponder->deleteBackward();
}

// Offers the wheel movement to the view under the pointer and then to its ancestors until a scroll
// view uses it. If none does, the event is ignored and Qt may pass it to the parent widget.
void Window::wheelEvent(QWheelEvent* event)
{
    emit userActivity();
    layoutIfNeeded();
    // A touchpad gives pixels; a mouse wheel notches of 120, each moving the content 48 points.
    constexpr qreal kPointsPerNotch = 48;
    const qreal scale = canvasToWidget().m11();
    // The sign is turned because a positive wheel delta means scrolling back towards the start. An
    // angle delta of -240 is two notches and gives 96 points; a pixel delta of 30 at scale 2 gives
    // -15.
    const QPointF delta = !event->pixelDelta().isNull() ? -QPointF(event->pixelDelta()) / scale
                                                        : -QPointF(event->angleDelta()) / 120 * kPointsPerNotch;
    for (View* view = m_root->hitTest(canvasPointFromWidget(event->position())); view; view = view->superview()) {
        if (auto* scroller = qobject_cast<ScrollView*>(view); scroller && scroller->scrollByWheel(delta)) {
            event->accept();
            return;
        }
    }
    event->ignore();
}

// With no first responder, the key feeds the scanner and still gets the widget's default handling.
// With one, printable text and backspace go to the field, and others, such as Return, whose text
// is a control character, go to the default.
void Window::keyPressEvent(QKeyEvent* event)
{
    emit userActivity();
    if (!m_firstResponder) {
        scannerKeyPressed(*event);
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        deleteBackward();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint())
        insertText(text);
    else
        QWidget::keyPressEvent(event);
}

// Sorts a key into one of three scanner inputs: Enter, which may complete a code; fresh printable
// text; and everything else, including the repeats of a held key. Enter without a complete code
// emits nothing.
void Window::scannerKeyPressed(const QKeyEvent& event)
{
    const auto timestamp = qint64(event.timestamp());
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        if (const std::optional<QString> code = m_scanner.enterPressed(timestamp))
            emit codeScanned(*code);
    } else if (!event.text().isEmpty() && event.text().at(0).isPrint() && !event.isAutoRepeat()) {
        m_scanner.textTyped(event.text(), timestamp);
    } else {
        m_scanner.otherKeyPressed();
    }
}

void Window::inputMethodEvent(QInputMethodEvent* event)
{
    emit userActivity();
    if (!m_firstResponder)
        return;
    // Removes the text being replaced by deleting backwards from the end. A replacement start of
    // -3 with length 3 deletes three characters; a start of 0 deletes none. Only the commit string
    // is inserted, not text still being composed.
    for (int i = 0; i < -event->replacementStart() && i < event->replacementLength(); ++i)
        m_firstResponder->deleteBackward();
    m_firstResponder->insertText(event->commitString());
    event->accept();
}

QVariant Window::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!m_firstResponder)
        return QWidget::inputMethodQuery(query);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImSurroundingText:
        return m_firstResponder->text();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        // The caret is reported at the end of the text with nothing selected, which matches the
        // backward deletion in inputMethodEvent().
        return int(m_firstResponder->text().size());
    case Qt::ImCursorRectangle:
        // The whole field stands in for the caret: its bounds go to the canvas first and then to
        // widget pixels, the coordinates Qt expects here.
        return canvasToWidget().mapRect(m_firstResponder->convertRectToView(m_firstResponder->bounds(), nullptr)).toRect();
    case Qt::ImHints:
        return int(Qt::ImhNoPredictiveText);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

} // namespace olvy
