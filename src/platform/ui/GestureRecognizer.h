#pragma once

#include "platform/ui/Touch.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace olvy {

class View;

// Watches the touches that begin on its view or inside it. The window feeds every recogniser
// of the touched view and its ancestors, alongside the views' own touch handlers and any
// scroll view's dragging; a drag that starts scrolling makes the recognisers fail.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(GestureRecognizer* recognizer)>;

    explicit GestureRecognizer(Action action = {});

    void setAction(Action action) { m_action = std::move(action); }
    View* view() const { return m_view; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Where the recognised touch was, in `view`'s coordinates (nullptr: the canvas).
    QPointF locationInView(const View* view) const;

    // Fed by the window.
    virtual void touchBegan(const Touch& touch) = 0;
    virtual void touchMoved(const Touch& touch) = 0;
    // True when the touch completed the gesture (the action has run).
    virtual bool touchEnded(const Touch& touch) = 0;
    virtual void touchCancelled(const Touch& touch);

protected:
    void fire();
    // The recogniser's view shows (or stops showing) its pressed state.
    void showPressed(bool pressed);
    bool m_failed = false;
    Touch m_touch;

private:
    friend class View;
    void attach(View* view) { m_view = view; }

    QPointer<View> m_view;
    Action m_action;
    bool m_enabled = true;
};

// Recognises a touch that lifts close to where it came down, as often as `numberOfTapsRequired`.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = taps; }

    // How far a finger may wander, in points, and still tap.
    static constexpr qreal kSlop = 10;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    bool touchEnded(const Touch& touch) override;

private:
    int m_tapsRequired = 1;
    QPointF m_start;
};

} // namespace olvy
