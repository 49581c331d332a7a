/*
 * Turns finger movement into rotation of the disc, lets a fast drag coast on by timer, and reports
 * the resulting segment to the delegate. loadView builds the layers and must run before touches
 * arrive. touchesBegan records the starting transforms, and dragging and coasting both pass
 * rotateWheelWithAngleDiff a total angle measured from them. A finished turn goes through
 * inertialEffectEnded, which records new item transforms and reports. The recorded item transforms
 * must stay in the order of the disc's item list.
 */
#include "wheel/WheelScrollViewManager.h"

#include "wheel/WheelScrollView.h"
#include "wheel/WheelLabels.h"
#include "wheel/WheelScrollViewDelegate.h"

#include "platform/foundation/SystemLog.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Timer.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace olvy {

namespace {

// `transform` turned by `radians` (positive is clockwise on screen).
QTransform rotated(const QTransform& transform, double radians)
{
    return QTransform(transform).rotateRadians(radians);
}

// The whole-number part of 100 × `angle`, towards zero: coasting stops when the angle's
// equals the target's.
long hundredths(float angle)
{
    return long(angle * 100);
}

} // namespace

WheelScrollViewManager::WheelScrollViewManager(const QRectF& frame, WheelScrollViewDelegate* delegate)
    : delegate(delegate)
    , m_bgImage(new ImageView)
    , m_avatarImage(new ImageView)
    , m_fgImage(new ImageView)
    , m_overlayImage(new ImageView)
{
    setFrame(frame);
    // The layers live with the control from the start, so their pictures may be set at any time.
    for (ImageView* layer : {m_bgImage, m_avatarImage, m_fgImage, m_overlayImage})
        layer->setParent(this);
}

WheelScrollViewManager::~WheelScrollViewManager()
{
    // The timer's callback captures this, so it must not run once the control is gone.
    stopInertialTimer();
}

void WheelScrollViewManager::setBgImage(const Image& image) { m_bgImage->setImage(image); }
void WheelScrollViewManager::setAvatarImage(const Image& image) { m_avatarImage->setImage(image); }
void WheelScrollViewManager::setFgImage(const Image& image) { m_fgImage->setImage(image); }
void WheelScrollViewManager::setOverlayImage(const Image& image) { m_overlayImage->setImage(image); }

void WheelScrollViewManager::loadView()
{
    const QRectF own(QPointF(), frame().size());
    m_bgImage->setFrame(own);
    m_fgImage->setFrame(own.translated(0, -20));
    m_avatarImage->setFrame(bounds());
    m_overlayImage->setFrame(bounds());
    addSubview(m_bgImage);
    addSubview(m_avatarImage);
    addSubview(m_fgImage);
    setUserInteractionEnabled(true);
    m_currentValue = 0;
    m_initialTransformArray.clear();

    const Image wheel = Image::named(kDiscPicture);
    if (wheel.isNull())
        SystemLog::write(QStringLiteral("Wheel: the picture \"fragrancewheel\" is missing"));
    m_wheelScrollView = new WheelScrollView(QRectF(QPointF(), wheel.size()), radiusOffset, double(angle), itemsArray,
        noOfVisibleItems, itemSize, isItemImageLandscape);
    m_wheelScrollView->loadWheelView();
    // zoom, called at the end, reads these transforms by index, so they are recorded first.
    recordItemTransforms();

    addSubview(m_wheelScrollView);
    addSubview(m_overlayImage);
    // Half a segment, so that segment 0 is centred at rest.
    m_rotationTotal = wheel::kInitialRotation;
    // Above the items; an image view takes no touches, so a touch reaches the item or the disc.
    m_unlabelledDisc = wheel;
    m_wheelImageView = new ImageView(wheel);
    m_wheelScrollView->addSubview(m_wheelImageView);

    m_segment = 0;
    if (zoomEffect)
        zoom(true);
}

// Before loadView has made the disc picture this does nothing and does not keep the names, so the
// call belongs after it. New names go onto the unlabelled picture; drawn onto the shown one, they
// would lie over the old names.
void WheelScrollViewManager::setLabels(const QStringList& names)
{
    if (names == m_labels || !m_wheelImageView)
        return;
    m_labels = names;
    m_wheelImageView->setImage(WheelLabels::drawnOnto(m_unlabelledDisc, names));
}

// Measured in the control's coordinates, which do not turn with the disc: radians from -pi to pi,
// 0 at the right, growing clockwise on screen.
float WheelScrollViewManager::fingerAngle(const Touch& touch) const
{
    const QPointF finger = touch.locationInView(this);
    const QPointF centre = m_wheelScrollView->center();
    return std::atan2(float(finger.y() - centre.y()), float(finger.x() - centre.x()));
}

void WheelScrollViewManager::recordItemTransforms()
{
    m_initialTransformArray.clear();
    for (const ImageView* item : m_wheelScrollView->itemsImageViewArray())
        m_initialTransformArray.append(item->transform());
}

// Repeats on the recorded transforms the move that rePositionElements made on the views, so an
// index means the same view in both lists. The double modulo turns a negative diff into a left
// shift: with 14 items, -1 becomes 13, which brings the last entry to the front.
void WheelScrollViewManager::recycleTransforms(qint64 diff)
{
    if (m_initialTransformArray.isEmpty())
        return;
    const qsizetype n = m_initialTransformArray.size();
    const qsizetype shift = qsizetype(((diff % n) + n) % n);
    std::rotate(m_initialTransformArray.begin(), m_initialTransformArray.begin() + shift, m_initialTransformArray.end());
}

// x is the whole turn in radians since the starting transforms were recorded, not a step since the
// last call. Positive x turns the disc anticlockwise and raises m_rotationTotal: from 12.86 at
// rest, x = 0.5 adds 28.65 degrees, giving 41.51 and segment 1.
void WheelScrollViewManager::rotateWheelWithAngleDiff(float x)
{
    // The disc turns by -x, each item by +x about its own centre.
    m_wheelScrollView->setTransform(rotated(m_initialTransform, -double(x)));
    const QList<ImageView*>& items = m_wheelScrollView->itemsImageViewArray();
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setTransform(rotated(m_initialTransformArray.at(i), double(x)));

    const double degrees = double(x) * 180 / M_PI;
    double current = degrees;
    while (current < 0)
        current += 360;
    while (current >= 360)
        current -= 360;
    m_currentValue = float(current);

    // The running total carries on across gestures while x starts again from zero, so only the
    // change since the previous call is added.
    m_rotationTotal = float(double(m_rotationTotal) + (degrees - m_previousDegrees));
    m_previousDegrees = degrees;
    if (m_rotationTotal < 0)
        m_rotationTotal += 360;
    else if (m_rotationTotal >= 360)
        m_rotationTotal -= 360;

    // Whole degrees per item. At 0 there is nothing to divide by, and the ring is left as it is.
    const qint64 positionDegrees = noOfVisibleItems != 0 ? angle / noOfVisibleItems : 0;
    if (positionDegrees != 0) {
        const qint64 index = std::lround(m_rotationTotal / float(positionDegrees));
        if (index != m_itemChangeIndex) {
            m_itemIndexChangeDiff = index - m_prevItemIndex;
            m_itemChangeIndex = m_prevItemIndex = index;
            m_wheelScrollView->rePositionElements(m_itemIndexChangeDiff);
            recycleTransforms(m_itemIndexChangeDiff);
        }
    }
    m_segment = int(double(m_rotationTotal) / wheel::kSegmentDegrees);
}

// Animates the visible middle of the item list to its recorded transforms and, when enlarging,
// scales the item at list index 3. That item's tag is kept rather than its index, because
// recycling changes indices but not tags.
void WheelScrollViewManager::zoom(bool enlarge)
{
    const QList<ImageView*>& items = m_wheelScrollView->itemsImageViewArray();
    const qint64 n = items.size();
    const qint64 first = qMax<qint64>(0, (n - noOfVisibleItems) / 2);
    const qint64 end = qMin<qint64>(n, noOfVisibleItems + (n - noOfVisibleItems) / 2);
    Animator::animate(kZoomSeconds, [&] {
        for (qint64 i = first; i < end; ++i) {
            QTransform target = m_initialTransformArray.at(i);
            if (enlarge && i == 3) {
                target.scale(kZoomScale, kZoomScale);
                m_selectableIndex = items[i]->tag();
            }
            items[i]->setTransform(target);
        }
    }, {}, AnimationCurve::EaseInEaseOut);
}

void WheelScrollViewManager::touchesBegan(const Touch& touch)
{
    if (m_isInertialEffectOn) {
        stopInertialTimer();
        inertialEffectEnded();
    }
    m_lastMovedPoint = touch.locationInView(this);
    m_startAngle = fingerAngle(touch);
    m_initialTransform = m_wheelScrollView->transform();
    // The enlargement comes off before the transforms are recorded; otherwise it would become part
    // of the starting transforms and be scaled again by the next zoom.
    if (zoomEffect)
        zoom(false);
    recordItemTransforms();
    m_isTapped = touch.tapCount == 1 && qobject_cast<ImageView*>(touch.view);
    m_dragStartTime = touch.timestamp;
}

void WheelScrollViewManager::touchesMoved(const Touch& touch)
{
    m_isTapped = false;
    const float fingerNow = fingerAngle(touch);
    if (m_startAngle != 0) {
        m_angleDiff = m_startAngle - fingerNow;
        rotateWheelWithAngleDiff(m_angleDiff);
    } else {
        // A finger exactly level with the centre gives no start angle: start from here.
        m_startAngle = fingerNow;
        m_initialTransform = m_wheelScrollView->transform();
    }
}

void WheelScrollViewManager::touchesEnded(const Touch& touch)
{
    // The target lies a quarter radian further on for each place the ring moved at its last
    // change: a drag of 0.5 with a change of 1 aims at 0.75.
    m_inertialMaxAngle = float(0.25 * double(m_itemIndexChangeDiff) + double(m_angleDiff));
    m_inertialAngle = m_angleDiff;
    if (touch.tapCount == 1 && qobject_cast<ImageView*>(touch.view)) {
        const int tag = touch.view->tag();
        SystemLog::write(QString::number(tag));
        // A tap on the enlarged picture gives the delegate two calls: its tag here, then the
        // current segment from inertialEffectEnded.
        if (tag == m_selectableIndex && delegate)
            delegate->itemSelected(tag);
        inertialEffectEnded();
        return;
    }
    if (m_isTapped)
        return;
    m_dragTime = touch.timestamp - m_dragStartTime;
    // m_lastMovedPoint is where the touch began, so this is the average speed over the whole drag,
    // along a straight line and not the arc.
    const double speed = QLineF(m_lastMovedPoint, touch.locationInView(this)).length() / m_dragTime;
    if (speed > kInertialSpeed)
        startInertialEffect();
    else
        inertialEffectEnded();
}

void WheelScrollViewManager::touchesCancelled(const Touch&)
{
    // The disc stays where it is and nothing is reported.
}

void WheelScrollViewManager::startInertialEffect()
{
    // The steps always go the way the target lies from zero; when the angle is already past
    // the target in that direction they would never reach it, so the wheel stops at once.
    const long target = hundredths(m_inertialMaxAngle);
    const long now = hundredths(m_inertialAngle);
    if (now != target && (m_inertialMaxAngle > 0 ? now > target : now < target)) {
        inertialEffectEnded();
        return;
    }
    m_isInertialEffectOn = true;
    stopInertialTimer();
    m_inertialTimer = Timer::scheduledTimer(kInertialInterval, true, [this](Timer*) { inertialEffectStep(); }, this);
}

void WheelScrollViewManager::inertialEffectStep()
{
    const float target = m_inertialMaxAngle;
    const float now = m_inertialAngle;
    if (hundredths(target) == hundredths(now)) {
        stopInertialTimer();
        inertialEffectEnded();
        return;
    }
    // Steps shrink as the target nears: for 0.75 they are 0.01 below 0.5625, 0.008 below 0.6375,
    // 0.005 below 0.7125, then 0.003. Larger steps than a hundredth could jump over the value at
    // which the test above stops.
    double step;
    if (target > 0) {
        if (now < 0.75 * target)
            step = 0.01;
        else if (now < 0.85 * target)
            step = 0.008;
        else if (now < 0.95 * target)
            step = 0.005;
        else
            step = 0.003;
    } else {
        if (-now < -0.75 * target)
            step = -0.01;
        else if (-now < -0.85 * target)
            step = -0.008;
        else if (-now < -0.95 * target)
            step = -0.005;
        else
            step = -0.003;
    }
    m_inertialAngle = float(double(now) + step);
    // The angle began at the drag's last m_angleDiff and counts from the same starting transforms,
    // so coasting carries on without a jump.
    rotateWheelWithAngleDiff(m_inertialAngle);
}

void WheelScrollViewManager::stopInertialTimer()
{
    if (m_inertialTimer) {
        m_inertialTimer->invalidate();
        // Deleted later, not at once, because inertialEffectStep gets here from inside the timer's
        // own callback.
        m_inertialTimer->deleteLater();
    }
    m_inertialTimer = nullptr;
}

// Settles the wheel after a tap, a slow release, the end of coasting or a touch that interrupts
// it. m_previousDegrees returns to 0 because the next drag's angle starts there, and the item
// transforms are recorded before zoom enlarges one of them. The delegate is told last, when this
// state is already settled.
void WheelScrollViewManager::inertialEffectEnded()
{
    m_isInertialEffectOn = false;
    m_previousDegrees = 0;
    recordItemTransforms();
    if (zoomEffect)
        zoom(true);
    if (delegate)
        delegate->itemSelected(m_segment);
}

} // namespace olvy
