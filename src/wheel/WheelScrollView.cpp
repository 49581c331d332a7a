/*
 * Places item pictures round a circle by position number and keeps the ring going without making
 * new views. loadWheelView creates the views once and sets the two end positions;
 * rePositionElements then moves views between the ends, changing list order, end positions and
 * centre together. Both take centres from centreOfPosition, so a recycled view keeps the spacing
 * of the first ones.
 */
#include "wheel/WheelScrollView.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SystemLog.h"

#include <algorithm>
#include <cmath>

namespace olvy {

WheelScrollView::WheelScrollView(const QRectF& frame, qint64 radiusOffset, double angle, const QStringList& itemsArray,
    qint64 noOfVisibleItems, qint64 itemSize, bool isItemImageLandscape)
    : m_radius(qint64(frame.width() / 2 - double(radiusOffset)))
    , m_angle(angle)
    , m_itemsArray(itemsArray)
    , m_noOfVisibleItems(noOfVisibleItems)
    , m_size(itemSize)
    , m_isItemImageLandscape(isItemImageLandscape)
{
    setFrame(frame);
}

// Neighbouring positions lie m_angle / m_noOfVisibleItems degrees apart, with 0 at the right and
// higher ones clockwise, as y grows downwards. A 700-point frame with offset 35 has radius 315 and
// position 0 at (665, 350).
QPointF WheelScrollView::centreOfPosition(qint64 j) const
{
    // 3.14, not pi: the ring is placed as it always has been.
    const double theta = double(j) * m_angle / double(m_noOfVisibleItems) * 3.14 / 180;
    return QPointF(frame().width() / 2 + double(m_radius) * std::cos(theta),
        frame().height() / 2 + double(m_radius) * std::sin(theta));
}

void WheelScrollView::loadWheelView()
{
    setUserInteractionEnabled(true);
    SystemLog::write(PropertyList::describe(QVariantList(m_itemsArray.cbegin(), m_itemsArray.cend())));
    const qint64 n = m_itemsArray.size();
    const qint64 firstPosition = 1 - (n + 1) / 2; // 1 - ceil(n / 2): an odd middle sits at 0
    const QSizeF itemSize(m_isItemImageLandscape ? 1.5 * double(m_size) : double(m_size), double(m_size));
    for (qint64 i = 0; i < n; ++i) {
        auto* item = new ImageView(Image::named(m_itemsArray[i]));
        item->setFrame(QRectF(QPointF(), itemSize));
        item->setCenter(centreOfPosition(i + firstPosition));
        item->setTag(int(i));
        item->setUserInteractionEnabled(true);
        // Every step moves it round the ring, upright: blitted from a picture at the screen's
        // pixels rather than scaled down from its own again.
        item->setCachesRendering(true);
        addSubview(item);
        m_itemsImageViewArray.append(item);
    }
    // The ends match the positions just given out: 14 items run from -6 to 7, 13 from -6 to 6.
    m_upperBoundIndex = -(n / 2) + (n % 2 == 0 ? 1 : 0);
    m_lowerBoundIndex = n / 2;
}

void WheelScrollView::rePositionElements(qint64 diff)
{
    const qsizetype n = m_itemsImageViewArray.size();
    if (n == 0)
        return;
    // With 14 items at -6 to 7, a diff of 1 makes the ends -5 and 8 and moves the view at -6 to 8;
    // the others keep their centres.
    for (qint64 step = 0; step < std::abs(diff); ++step) {
        if (diff > 0) {
            ++m_upperBoundIndex;
            ++m_lowerBoundIndex;
            m_itemsImageViewArray.move(0, n - 1);
            m_itemsImageViewArray.last()->setCenter(centreOfPosition(m_lowerBoundIndex));
        } else {
            --m_upperBoundIndex;
            --m_lowerBoundIndex;
            m_itemsImageViewArray.move(n - 1, 0);
            m_itemsImageViewArray.first()->setCenter(centreOfPosition(m_upperBoundIndex));
        }
    }
}

} // namespace olvy
