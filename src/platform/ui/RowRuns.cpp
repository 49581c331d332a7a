#include "platform/ui/RowRuns.h"

#include <QPainter>
#include <QtMath>

namespace olvy {

void paintInRowRuns(QPainter& painter, const QRectF& area, const std::function<void()>& paint)
{
    // Anti-aliased, a row is up to three spans (two edges and the inside), and the threads are
    // woken from a hundred spans on: runs of 16 rows stay well under that.
    constexpr int kRunRows = 16;
    // From about half a million pixels, the work is large enough for the threads to pay.
    constexpr qreal kLargestOnThisThread = 512 * 1024;
    const QTransform device = painter.deviceTransform();
    const QRectF covered = device.mapRect(area);
    const int top = qFloor(covered.top());
    const int bottom = qCeil(covered.bottom());
    if (device.type() > QTransform::TxScale || bottom - top <= kRunRows || covered.width() * covered.height() > kLargestOnThisThread) {
        paint();
        return;
    }
    // The clips are set in device pixels, under the painter's own scale to them.
    const qreal ratio = painter.device()->devicePixelRatio();
    const QTransform world = painter.worldTransform();
    const int left = qFloor(covered.left());
    const int width = qCeil(covered.right()) - left;
    for (int run = top; run < bottom; run += kRunRows) {
        painter.save();
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.setClipRect(QRect(left, run, width, qMin(kRunRows, bottom - run)), Qt::IntersectClip);
        painter.setWorldTransform(world);
        paint();
        painter.restore();
    }
}

} // namespace olvy
