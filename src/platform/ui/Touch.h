#pragma once

#include <QPointF>

namespace olvy {

class View;

// One finger (or the mouse) on the canvas. Locations are kept in window (canvas) points.
struct Touch {
    enum class Phase { Began, Moved, Ended, Cancelled };

    Phase phase = Phase::Began;
    QPointF windowLocation;
    QPointF previousWindowLocation;
    // Taps in quick succession at one place count up; a touch that moved more than a few points
    // has a tap count of 0 from then on.
    int tapCount = 1;
    // Seconds since 1970.
    double timestamp = 0;
    // The view the touch began on (the hit view); it keeps the touch until it ends.
    View* view = nullptr;

    QPointF locationInView(const View* view) const;
    QPointF previousLocationInView(const View* view) const;
};

} // namespace olvy
