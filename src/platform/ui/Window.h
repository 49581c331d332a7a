#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScannerInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <optional>

namespace olvy {

class View;

// The application's window: a fixed 1024 x 768 point canvas, scaled to fit whatever size the
// window has and centred with black bars (letterboxed). Mouse and touch input arrive as
// touches in canvas points; keys and input-method text go to the focused text field.
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kCanvasWidth = 1024;
    static constexpr qreal kCanvasHeight = 768;

    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The most recently shown window.
    static Window* keyWindow();

    // The window owns its root screen.
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const { return m_rootController; }
    // The canvas: the root screen's view lies in it; `overlayView` lies above it and holds
    // alerts, popovers and modal screens.
    View* rootView() const { return m_root; }
    View* overlayView() const { return m_overlay; }
    // The canvas in its own points: (0, 0, 1024, 768).
    static QRectF frame() { return QRectF(0, 0, kCanvasWidth, kCanvasHeight); }

    // Canvas to widget pixels (scale and letterbox offset), and the reverse.
    QTransform canvasToWidget() const;
    QPointF canvasPointFromWidget(const QPointF& point) const;

    // Delivers a touch at a canvas point as the mouse, the touch screen and the automation do.
    void dispatchTouch(Touch::Phase phase, const QPointF& canvasPoint);
    bool isTouching() const { return m_active.has_value(); }

    // Runs the pending layout pass over the whole canvas.
    void layoutIfNeeded();
    // One repaint (after the layout pass) per turn of the event loop, however often asked.
    void scheduleRepaint();
    // What the next repaint covers: where `view` was painted last and where it lies now
    // (View::setNeedsDisplay asks), or a canvas rectangle (where a view that left was painted).
    void viewChanged(View* view);
    void invalidate(const QRectF& canvasRect);
    // The canvas drawn at `scale` pixels per point.
    QImage renderCanvas(qreal scale) const;
    // One frame as the window shows it: the layout pass, then the letterboxed canvas painted
    // into `painter`, a device of the window's size that keeps what was painted into it before
    // (a backing store, or the window itself): only what changed since the last frame, and
    // `exposed` (window pixels), are painted. Returns the window pixels painted.
    QRegion paintFrame(QPainter& painter, const QRegion& exposed = {});

    TextField* firstResponder() const { return m_firstResponder; }
    // Typing as a keyboard does: into the focused field.
    void insertText(const QString& text);
    void deleteBackward();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void firstResponderChanged();
    // A person touched, clicked, scrolled or typed (also through automation).
    void userActivity();
    // An alert came up over the screens (`AlertView::show`): someone is asked to answer it.
    void alertShown();
    // A bar-code scanner typed `code` and Enter while no text field had the focus.
    void codeScanned(const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TextField;
    void setFirstResponder(TextField* field);
    void cancelActiveTouch();
    // Keys typed while no field has the focus: only a scanner's burst means anything.
    void scannerKeyPressed(const QKeyEvent& event);

    struct ActiveTouch {
        QPointer<View> hit;
        QList<QPointer<GestureRecognizer>> recognizers;
        QPointer<ScrollView> scroller;
        bool scrolling = false;
        Touch touch;
        QPointF start;
    };
    // Tells the touch's recognisers and hit view that it is cancelled for them.
    // The three steps of a touch: the hit view and its recognisers get it; it moves (and may
    // pass to a scroll view); it ends or is cancelled.
    void touchBegan(const QPointF& canvasPoint, double time);
    void touchMoved(ActiveTouch& active);
    void touchFinished(const ActiveTouch& finished);
    static void cancelHandlers(const ActiveTouch& active);
    // Turns the changed views into window pixels to repaint.
    void collectChanges();

    View* m_root = nullptr;
    View* m_screens = nullptr;
    View* m_overlay = nullptr;
    QPointer<ViewController> m_rootController;
    QPointer<TextField> m_firstResponder;
    std::optional<ActiveTouch> m_active;
    // For counting taps in a row.
    QPointF m_lastTapPoint;
    double m_lastTapTime = 0;
    int m_tapCount = 0;
    bool m_repaintPending = false;
    // Views changed since the last frame, and the window pixels waiting to be painted.
    QList<QPointer<View>> m_changedViews;
    QRegion m_damage;
    bool m_painted = false;
    ScannerInput m_scanner;
};

} // namespace olvy
