/*
 * Produces and alters bitmaps with QPainter and direct pixel access. Drawing and masking use
 * premultiplied ARGB, which the mask arithmetic depends on. The functions share no state, and each
 * returns a new image or byte array.
 */
#include "platform/graphics/Graphics.h"

#include "platform/ui/View.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace olvy::Graphics {

QImage renderView(const View& view, qreal scale, bool opaque)
{
    const QSizeF size = view.bounds().size();
    // Rounds up so that a partial pixel at the edge is kept: 10.1 points at scale 2 gives 21
    // pixels. The minimum of 1 keeps an empty view from making a null image, which cannot be
    // painted on.
    const QSize pixels(qMax(1, int(std::ceil(size.width() * scale))), qMax(1, int(std::ceil(size.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    // Moves the bounds' origin to the image corner. It follows the scaling, so the offset is in
    // points, not pixels.
    painter.translate(-view.bounds().topLeft());
    view.renderContent(painter);
    // Painting must be finished before the image is converted or returned.
    painter.end();
    return opaque ? image.convertToFormat(QImage::Format_RGB32) : image;
}

QByteArray pngData(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return data;
}

QImage linearGradient(const QSize& pixels, const QColor& start, const QColor& end, Qt::Orientation orientation)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QLinearGradient gradient(QPointF(0, 0), orientation == Qt::Vertical ? QPointF(0, pixels.height()) : QPointF(pixels.width(), 0));
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    return image;
}

QImage applyMask(const QImage& image, const QImage& mask)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Stretching the mask to the result's size makes the same row and column valid in both images
    // in the loop below.
    const QImage grey = mask.scaled(result.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        const uchar* levels = grey.constScanLine(y);
        for (int x = 0; x < result.width(); ++x) {
            // A level of 128 turns the premultiplied pixel 200, 100, 0 with alpha 255 into 100,
            // 50, 0 with alpha 128; integer division rounds down.
            const int level = levels[x];
            const QRgb pixel = line[x];
            // Premultiplied: every channel scales with the opacity.
            line[x] = qRgba(qRed(pixel) * level / 255, qGreen(pixel) * level / 255, qBlue(pixel) * level / 255,
                qAlpha(pixel) * level / 255);
        }
    }
    return result;
}

} // namespace olvy::Graphics
