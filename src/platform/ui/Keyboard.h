#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

namespace olvy {

class KeyboardView;
class Window;

// What the keyboard's frame-changed notification carries: the frames in window (canvas)
// points before and after the change. A physical keyboard has an empty frame.
struct KeyboardFrameChange {
    QRectF beginFrame;
    QRectF endFrame;
    double animationDuration = 0.25;
};

// The keyboard as the screens see it. On a touch kiosk it is on screen: while a text field has
// the focus our own panel (`KeyboardView`, in the interface language) lies at the bottom of the
// canvas, above everything else, and it goes when the field resigns or leaves the window. Without
// it (a desktop with a physical keyboard) the frame stays empty. Every change is announced
// with frameDidChange.
class Keyboard : public QObject {
    Q_OBJECT
public:
    static Keyboard& shared();

    QRectF frame() const { return m_frame; }
    bool isOnScreen() const { return m_onScreen; }
    void setOnScreen(bool onScreen);
    // The panel while it is up, else nullptr.
    KeyboardView* panel() const;

    // The focus came to a text field of `window` (`focused`) or left every field.
    void focusChanged(Window* window, bool focused);

signals:
    void frameDidChange(const KeyboardFrameChange& change);

private:
    Keyboard() = default;
    void showPanel(Window* window);
    void hidePanel();
    void announce(const QRectF& frame);

    QRectF m_frame;
    bool m_onScreen = false;
    QPointer<KeyboardView> m_panel;
};

} // namespace olvy
