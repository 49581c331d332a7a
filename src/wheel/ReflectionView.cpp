#include "wheel/ReflectionView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <QLinearGradient>
#include <QPainter>

namespace olvy {

ReflectionView::ReflectionView(const QRectF& frame)
    : View(frame)
    , m_reflection(new ImageView)
{
    m_reflection->setAlpha(0.5);
    addSubview(m_reflection);
}

void ReflectionView::setReflectionHeight(qreal height)
{
    m_reflectionHeight = height;
    setNeedsLayout();
}

void ReflectionView::setReflectionOffset(qreal offset)
{
    m_reflectionOffset = offset;
    setNeedsLayout();
}

qreal ReflectionView::reflectionAlpha() const
{
    return m_reflection->alpha();
}

void ReflectionView::setReflectionAlpha(qreal alpha)
{
    m_reflection->setAlpha(alpha);
    setNeedsLayout();
}

void ReflectionView::layoutSubviews()
{
    const QRectF own = bounds();
    m_reflection->setFrame(QRectF(own.left(), own.bottom() + m_reflectionOffset, own.width(), m_reflectionHeight));
    updateReflection();
}

void ReflectionView::updateReflection()
{
    // Pixels per point of the screen showing the view; 1 off screen.
    qreal scale = 1;
    if (const Window* host = window())
        scale = host->canvasToWidget().m11() * host->devicePixelRatioF();
    const QSize pixels(qRound(m_reflection->frame().width() * scale), qRound(m_reflectionHeight * scale));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        m_reflection->setImage(Image());
        return;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The lowest reflectionHeight points, upside down: the view's bottom edge at the top.
    const QRectF own = bounds();
    painter.scale(scale, -scale);
    painter.translate(-own.left(), -own.bottom());
    // The reflection itself lies below the bounds, outside what is drawn here.
    renderContent(painter);
    painter.resetTransform();
    // Fully drawn next to the view, fading to nothing at the far edge.
    QLinearGradient fade(0, 0, 0, pixels.height());
    fade.setColorAt(0, QColor(0, 0, 0, 255));
    fade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(image.rect(), fade);
    painter.end();
    m_reflection->setImage(Image(image, scale));
}

} // namespace olvy
