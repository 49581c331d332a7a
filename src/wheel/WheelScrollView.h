#pragma once

#include "platform/ui/ImageView.h"

#include <QList>
#include <QStringList>


namespace olvy {

// The disc of the wheel: the ring of item pictures and, above them, the wheel picture; the
// control rotates it as a whole. Items sit on a circle `radius` from the centre at angular
// positions j = ..., -1, 0, 1, ...; the ring runs from `upperBoundIndex` to `lowerBoundIndex`
// and is recycled from one end to the other as the disc turns.
class WheelScrollView : public ImageView {
    Q_OBJECT
public:
    WheelScrollView(const QRectF& frame, qint64 radiusOffset, double angle, const QStringList& itemsArray,
        qint64 noOfVisibleItems, qint64 itemSize, bool isItemImageLandscape);

    // Makes the item views, in ring order, centred on their positions.
    void loadWheelView();
    // Moves |diff| item views from one end of the ring to the other: the first to the end for
    // a positive `diff`, the last to the front for a negative one.
    void rePositionElements(qint64 diff);

    const QList<ImageView*>& itemsImageViewArray() const { return m_itemsImageViewArray; }
    qint64 radius() const { return m_radius; }
    qint64 upperBoundIndex() const { return m_upperBoundIndex; }
    qint64 lowerBoundIndex() const { return m_lowerBoundIndex; }
    // The centre of angular position `j` in the disc's own coordinates.
    QPointF centreOfPosition(qint64 j) const;

private:
    qint64 m_radius;
    double m_angle;
    QStringList m_itemsArray;
    qint64 m_noOfVisibleItems;
    qint64 m_size;
    bool m_isItemImageLandscape;
    QList<ImageView*> m_itemsImageViewArray;
    qint64 m_upperBoundIndex = 0;
    qint64 m_lowerBoundIndex = 0;
};

} // namespace olvy
