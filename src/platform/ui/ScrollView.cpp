/*
 * Scrolls content by moving the view's bounds origin, which serves as the content offset.
 * Dragging, the wheel, coasting and animated offsets all end in applyOffset, which tells
 * subclasses and listeners. One timer drives both coasting and animation through step, and
 * m_animatingTo says which of the two is running. A drag collects recent touch samples, and
 * endDragging turns them into the velocity that step then wears down. Finger, wheel and coasting
 * moves are clamped to the content and its insets, while setContentOffset takes its offset as
 * given.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/Animator.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QLineF>
#include <QPainter>

#include <cmath>

namespace olvy {

namespace {
// Release speed is measured over about the last tenth of a second, so the earlier part of a long
// drag does not dilute it.
constexpr double kSampleWindowSeconds = 0.1;
// Both the least speed at which a release starts coasting and the speed at which coasting ends.
constexpr double kStopSpeed = 10; // points per second
constexpr qreal kIndicatorWidth = 3;
}

ScrollView::ScrollView(const QRectF& frame)
    : View(frame)
    , m_contentItem(layoutEngine().createItem(layoutItem(), QStringLiteral("content")))
{
    using A = LayoutAttribute;
    // Only the left and top edges are pinned to the view. Width and height stay free, for the
    // rules of the views inside to decide.
    layoutEngine().addConstraint(LayoutConstraint::make(m_contentItem, A::Left, LayoutRelation::Equal, layoutItem(), A::Left));
    layoutEngine().addConstraint(LayoutConstraint::make(m_contentItem, A::Top, LayoutRelation::Equal, layoutItem(), A::Top));
    setClipsToBounds(true);
    m_motion.setInterval(Animator::kFrameMilliseconds);
    connect(&m_motion, &QTimer::timeout, this, &ScrollView::step);
}

void ScrollView::setContentSize(const QSizeF& size)
{
    if (size == m_contentSize)
        return;
    // The offset is not clamped again here, so content that shrinks leaves the view where it was
    // until the next clamped move.
    m_contentSize = size;
    setNeedsDisplay();
}

void ScrollView::setContentInset(const EdgeInsets& insets)
{
    m_contentInset = insets;
}

void ScrollView::setScrollIndicatorInsets(const EdgeInsets& insets)
{
    m_indicatorInsets = insets;
    setNeedsDisplay();
}

// With a view 400 high, content 1000 high and insets of 64 above and 50 below, y ranges from -64
// to 1000 + 50 - 400 = 650. When the content is shorter than the view, the maximum is raised to
// the minimum, which keeps the range valid for qBound and holds the content at its top left.
QPointF ScrollView::clampedOffset(const QPointF& offset) const
{
    const QSizeF size = frame().size();
    const qreal minX = -m_contentInset.left;
    const qreal minY = -m_contentInset.top;
    const qreal maxX = qMax(minX, m_contentSize.width() + m_contentInset.right - size.width());
    const qreal maxY = qMax(minY, m_contentSize.height() + m_contentInset.bottom - size.height());
    return QPointF(qBound(minX, offset.x(), maxX), qBound(minY, offset.y(), maxY));
}

// An unchanged offset returns early, so contentOffsetChanged and didScroll mean a real move, and a
// coast pressed against an edge stays silent.
void ScrollView::applyOffset(const QPointF& offset)
{
    if (offset == boundsOrigin())
        return;
    setBoundsOrigin(offset);
    contentOffsetChanged();
    emit didScroll();
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    // The timer is stopped directly because stopScrolling would first jump to the old animation's
    // target. A new call thus continues from wherever the running animation has got to.
    m_motion.stop();
    m_animatingTo = false;
    if (!animated || offset == contentOffset()) {
        applyOffset(offset);
        return;
    }
    m_animatingTo = true;
    m_animationFrom = contentOffset();
    m_animationTo = offset;
    // The clock and m_lastStep restart together, since step takes its time from their difference.
    m_motionClock.start();
    m_lastStep = 0;
    m_motion.start();
}

// Ends coasting where it is, but finishes an animated offset by jumping to its target. The redraw
// removes the indicators, which are drawn only while isScrolling is true.
void ScrollView::stopScrolling()
{
    m_motion.stop();
    setNeedsDisplay();
    if (m_animatingTo)
        applyOffset(m_animationTo);
    m_animatingTo = false;
    m_velocity = {};
}

// One subview placed by constraints is enough for the solved content item to replace the content
// size, including one set by hand.
void ScrollView::didSolveLayout()
{
    // Content placed by rules gives the content size; content placed by frames leaves it as set.
    for (const View* subview : subviews()) {
        if (subview->isPlacedByConstraints()) {
            const LayoutRect content = m_contentItem->frame();
            setContentSize(QSizeF(content.width, content.height));
            return;
        }
    }
}

void ScrollView::didChangeFrameSize()
{
    setNeedsDisplay();
}

bool ScrollView::canScrollHorizontally() const
{
    return m_bounceHorizontal
        || m_contentSize.width() + m_contentInset.left + m_contentInset.right > frame().width();
}

bool ScrollView::canScrollVertically() const
{
    return m_bounceVertical
        || m_contentSize.height() + m_contentInset.top + m_contentInset.bottom > frame().height();
}

// The larger part of the movement picks the axis, and a tie counts as vertical. A finger moved by
// (8, 3) therefore asks only whether the content can scroll sideways.
bool ScrollView::wantsToScroll(const QPointF& delta) const
{
    if (!m_scrollEnabled)
        return false;
    const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
    return horizontal ? canScrollHorizontally() : canScrollVertically();
}

bool ScrollView::scrollByWheel(QPointF delta)
{
    if (!m_scrollEnabled)
        return false;
    if (delta.x() == 0 && !canScrollVertically() && canScrollHorizontally())
        delta = QPointF(delta.y(), 0);
    // The target is worked out before stopScrolling, which may itself move the offset to an
    // animation's end. A turn that changes nothing returns false and leaves any running motion
    // alone.
    const QPointF target = clampedOffset(contentOffset() + delta);
    if (target == contentOffset())
        return false;
    stopScrolling();
    applyOffset(target);
    return true;
}

void ScrollView::beginDragging(const Touch& touch)
{
    // This has to come before the start offset is read, since it may jump to the end of an
    // animation.
    stopScrolling();
    m_dragging = true;
    m_dragStartOffset = contentOffset();
    m_dragStartPoint = touch.windowLocation;
    m_samples.clear();
    m_samples.emplace_back(touch.timestamp, touch.windowLocation);
}

void ScrollView::drag(const Touch& touch)
{
    if (!m_dragging)
        return;
    // The finger moves in window points; the content moves with it in the view's own points.
    const QPointF now = convertPointFromView(touch.windowLocation, nullptr) - contentOffset();
    const QPointF start = convertPointFromView(m_dragStartPoint, nullptr) - contentOffset();
    QPointF delta = now - start;
    if (!canScrollHorizontally())
        delta.setX(0);
    if (!canScrollVertically())
        delta.setY(0);
    // The offset is computed from the start of the drag, not from the previous move, so clamping
    // loses nothing: a finger that went past an edge must come back the same distance before the
    // content follows. Moving the finger up by 30 makes the offset 30 larger.
    applyOffset(clampedOffset(m_dragStartOffset - delta));
    m_samples.emplace_back(touch.timestamp, touch.windowLocation);
    // Two samples are kept however old they are, so a velocity can still be measured after a
    // pause. The pause then counts in the elapsed time and makes the speed low.
    while (m_samples.size() > 2 && touch.timestamp - m_samples.front().first > kSampleWindowSeconds)
        m_samples.pop_front();
}

void ScrollView::endDragging(const Touch& touch)
{
    if (!m_dragging)
        return;
    // The release is handled as a last move while m_dragging is still set, because drag ignores
    // touches otherwise.
    drag(touch);
    m_dragging = false;
    // The indicators go with the finger unless the content coasts on.
    setNeedsDisplay();
    const auto& [firstTime, firstPoint] = m_samples.front();
    const double elapsed = touch.timestamp - firstTime;
    // A release with the same timestamp as the first sample would divide by zero below.
    if (elapsed <= 0 || touch.timestamp - m_samples.back().first > kSampleWindowSeconds)
        return;
    // The sign is turned because the offset grows as the finger moves up or left. A finger that
    // went up 30 points in 0.1 s gives 300 points per second downwards through the content.
    QPointF velocity = -(touch.windowLocation - firstPoint) / elapsed;
    if (!canScrollHorizontally())
        velocity.setX(0);
    if (!canScrollVertically())
        velocity.setY(0);
    if (std::hypot(velocity.x(), velocity.y()) < kStopSpeed)
        return;
    m_velocity = velocity;
    m_motionClock.start();
    m_lastStep = 0;
    m_motion.start();
}

// Uses the measured time rather than the nominal interval, so late timer ticks change the
// smoothness but not the course of the motion.
void ScrollView::step()
{
    const qint64 now = m_motionClock.elapsed();
    const double milliseconds = double(now - m_lastStep);
    m_lastStep = now;
    if (m_animatingTo) {
        // Progress comes from the total time since the start, so rounding does not add up. With a
        // duration of 0.3 s, 75 ms is a linear 0.25, which the curve turns into 0.0625 of the way.
        const double linear = qMin(1.0, now / 1000.0 / m_animationDuration);
        const double progress = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(linear);
        applyOffset(m_animationFrom + (m_animationTo - m_animationFrom) * progress);
        if (linear >= 1) {
            m_animatingTo = false;
            m_motion.stop();
        }
        return;
    }
    const QPointF free = contentOffset() + m_velocity * (milliseconds / 1000.0);
    const QPointF target = clampedOffset(free);
    // Hitting an edge stops the motion along that axis.
    if (target.x() != free.x())
        m_velocity.setX(0);
    if (target.y() != free.y())
        m_velocity.setY(0);
    applyOffset(target);
    // The power fits the decay to the length of the step: 16 ms keeps about 97% of the speed, a
    // full second about 13.5%. From 1000 points per second, coasting falls below kStopSpeed after
    // roughly 2.3 s.
    m_velocity *= std::pow(kDecelerationPerMillisecond, milliseconds);
    if (std::hypot(m_velocity.x(), m_velocity.y()) < kStopSpeed) {
        m_velocity = {};
        m_motion.stop();
        setNeedsDisplay();
    }
}

void ScrollView::drawOverlay(QPainter& painter) const
{
    View::drawOverlay(painter);
    if (!m_showsIndicators || !isScrolling())
        return;
    const QRectF area = bounds();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    if (canScrollVertically() && m_contentSize.height() > 0) {
        const qreal track = area.height() - m_indicatorInsets.top - m_indicatorInsets.bottom;
        // The indicator is to its track what the view is to the content, but at least 20 points
        // long. A view of 400 over content of 1600 without insets gives a length of 100; at offset
        // 600 of a range of 1200 it sits at 150, halfway along the free 300.
        const qreal length = qMax<qreal>(20, track * area.height() / (m_contentSize.height() + m_contentInset.top + m_contentInset.bottom));
        // At least 1, because content that fits but may still be dragged would otherwise give a
        // zero or negative divisor.
        const qreal range = qMax<qreal>(1, m_contentSize.height() + m_contentInset.bottom - area.height() + m_contentInset.top);
        const qreal position = (contentOffset().y() + m_contentInset.top) / range * (track - length);
        painter.drawRoundedRect(QRectF(area.right() - kIndicatorWidth - 2 - m_indicatorInsets.right,
                                    area.top() + m_indicatorInsets.top + qBound<qreal>(0, position, track - length),
                                    kIndicatorWidth, length), 1.5, 1.5);
    }
    if (canScrollHorizontally() && m_contentSize.width() > 0) {
        const qreal track = area.width() - m_indicatorInsets.left - m_indicatorInsets.right;
        const qreal length = qMax<qreal>(20, track * area.width() / (m_contentSize.width() + m_contentInset.left + m_contentInset.right));
        const qreal range = qMax<qreal>(1, m_contentSize.width() + m_contentInset.right - area.width() + m_contentInset.left);
        const qreal position = (contentOffset().x() + m_contentInset.left) / range * (track - length);
        painter.drawRoundedRect(QRectF(area.left() + m_indicatorInsets.left + qBound<qreal>(0, position, track - length),
                                    area.bottom() - kIndicatorWidth - 2 - m_indicatorInsets.bottom,
                                    length, kIndicatorWidth), 1.5, 1.5);
    }
    painter.restore();
}

} // namespace olvy
