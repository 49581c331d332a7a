#pragma once

#include <QObject>
#include <QRectF>

namespace olvy {

class Window;

// What the keyboard's frame-changed notification carries: the frames in window (canvas)
// points before and after the change. A physical keyboard has an empty frame.
struct KeyboardFrameChange {
    QRectF beginFrame;
    QRectF endFrame;
    double animationDuration = 0.25;
};

// The on-screen keyboard as the screens see it. On a touch kiosk the input panel (Qt Virtual
// Keyboard) slides up when a text field takes the focus; its rectangle is turned into canvas
// points and announced with frameDidChange. Without an on-screen keyboard the frame stays empty,
// and taking or leaving the focus announces that empty frame.
class Keyboard : public QObject {
    Q_OBJECT
public:
    static Keyboard& shared();

    QRectF frame() const { return m_frame; }

    // The input panel now covers `widgetRect` (pixels of `window`); empty when it is hidden.
    void inputPanelChanged(Window* window, const QRectF& widgetRect);
    // The focus came to a text field (`shown`) or left it.
    void focusChanged(Window* window, bool shown);

signals:
    void frameDidChange(const KeyboardFrameChange& change);

private:
    Keyboard();
    void announce(const QRectF& frame);

    QRectF m_frame;
};

} // namespace olvy
