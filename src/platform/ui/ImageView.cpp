/*
 * Places a picture in the view's bounds by content mode and paints it there. placement() works out
 * the rectangle for both draw() and drawnRect(), so the area reported follows the area painted.
 * Changing the picture or the mode asks for a redraw, and a picture of another size also
 * invalidates the intrinsic size.
 */
#include "platform/ui/ImageView.h"

#include <QPainter>

namespace olvy {

ImageView::ImageView(const Image& image)
    : m_image(image)
{
    setUserInteractionEnabled(false);
    if (!image.isNull())
        setFrame(QRectF(QPointF(), image.size()));
}

void ImageView::setImage(const Image& image)
{
    // Compared before the assignment below, which overwrites the old size.
    const bool sizeChanged = image.size() != m_image.size();
    m_image = image;
    if (sizeChanged)
        invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    setNeedsDisplay();
}

void ImageView::sizeToFit()
{
    setFrame(QRectF(frame().topLeft(), m_image.size()));
}

QSizeF ImageView::intrinsicContentSize() const
{
    return m_image.isNull() ? QSizeF(-1, -1) : m_image.size();
}

QRectF ImageView::placement(const QSizeF& picture, const QRectF& bounds, ContentMode mode)
{
    if (picture.isEmpty())
        return {};
    switch (mode) {
    case ContentMode::ScaleToFill:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // A 100 x 50 picture in 200 x 200 bounds becomes 200 x 100 at (0, 50) when fitted, and 400
        // x 200 at (-100, 0) when filling.
        const QSizeF size = picture.scaled(bounds.size(),
            mode == ContentMode::ScaleAspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        QRectF rect(QPointF(), size);
        rect.moveCenter(bounds.center());
        return rect;
    }
    case ContentMode::Center: {
        QRectF rect(QPointF(), picture);
        rect.moveCenter(bounds.center());
        return rect;
    }
    }
    return bounds;
}

QRectF ImageView::drawnRect() const
{
    // Where the picture shows: past the bounds when it fills the view beyond them (unless the
    // view clips), never over its own clear margins.
    return m_image.visiblePart(placement(m_image.size(), bounds(), m_mode));
}

void ImageView::draw(QPainter& painter) const
{
    if (m_image.isNull())
        return;
    const QRectF target = placement(m_image.size(), bounds(), m_mode);
    // Saved so that the smoothing hint does not outlast this picture on the shared painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_image.draw(painter, target);
    painter.restore();
}

} // namespace olvy
