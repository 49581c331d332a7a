#pragma once

#include "platform/ui/View.h"

#include <QElapsedTimer>
#include <QTimer>

#include <deque>

namespace olvy {

struct EdgeInsets {
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// A view whose subviews form content larger than itself, moved by the finger (with momentum
// when let go while moving) or by setting the content offset, with or without animation.
// The content size is set, or, for content placed by constraints, comes from the
// constraints between the content and the scroll view's edges.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(const QRectF& frame = {});

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size);
    QPointF contentOffset() const { return boundsOrigin(); }
    void setContentOffset(const QPointF& offset, bool animated = false);
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& insets);
    EdgeInsets scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(const EdgeInsets& insets);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    void setShowsIndicators(bool shows) { m_showsIndicators = shows; setNeedsDisplay(); }
    // Always allow dragging along an axis even when the content fits.
    void setAlwaysBounceVertical(bool bounce) { m_bounceVertical = bounce; }
    void setAlwaysBounceHorizontal(bool bounce) { m_bounceHorizontal = bounce; }

    // The nearest offset that keeps the content (with its insets) covering the view.
    QPointF clampedOffset(const QPointF& offset) const;
    bool isDragging() const { return m_dragging; }
    // True while dragging, coasting or running an animated offset.
    bool isScrolling() const { return m_dragging || m_motion.isActive(); }
    void stopScrolling();

    // Driven by the window: whether a finger that moved by `delta` should scroll this view.
    bool wantsToScroll(const QPointF& delta) const;
    void beginDragging(const Touch& touch);
    void drag(const Touch& touch);
    void endDragging(const Touch& touch);
    // A mouse wheel or touchpad moves the content by `delta` points towards its end (negative:
    // back); a vertical turn moves content that only scrolls sideways. False when nothing moved.
    bool scrollByWheel(QPointF delta);

    // Deceleration of a coasting scroll, as the fraction of speed kept per millisecond.
    static constexpr double kDecelerationPerMillisecond = 0.998;

signals:
    void didScroll();

protected:
    void drawOverlay(QPainter& painter) const override;
    void didChangeFrameSize() override;
    LayoutItem* contentLayoutItem() const override { return m_contentItem; }
    void didSolveLayout() override;
    // Called whenever the offset changed, before didScroll is emitted.
    virtual void contentOffsetChanged() {}

private:
    void applyOffset(const QPointF& offset);
    void step();
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    // The content's own rectangle for the constraint engine: its top left is the content's
    // origin and its size, set by the rules of the views inside, is the content size.
    LayoutItem* m_contentItem;
    QSizeF m_contentSize;
    EdgeInsets m_contentInset;
    EdgeInsets m_indicatorInsets;
    bool m_scrollEnabled = true;
    bool m_showsIndicators = true;
    bool m_bounceVertical = false;
    bool m_bounceHorizontal = false;

    bool m_dragging = false;
    QPointF m_dragStartOffset;
    QPointF m_dragStartPoint;
    std::deque<std::pair<double, QPointF>> m_samples; // (time, window point) of recent moves

    // Coasting or an animated offset, stepped by one timer.
    QTimer m_motion;
    QElapsedTimer m_motionClock;
    qint64 m_lastStep = 0;
    QPointF m_velocity; // points per second, while coasting
    bool m_animatingTo = false;
    QPointF m_animationFrom;
    QPointF m_animationTo;
    double m_animationDuration = 0.3;
};

} // namespace olvy
