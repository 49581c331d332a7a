#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>

namespace olvy {

class View;

// Drawing into bitmaps: a view tree into an image, PNG encoding, gradients and masks.
namespace Graphics {

// The view and its subviews as currently shown, in a bitmap of the view's bounds size at
// `scale` pixels per point; opaque images start white, others transparent.
QImage renderView(const View& view, qreal scale, bool opaque);
// PNG bytes of the image (empty when it cannot be encoded).
QByteArray pngData(const QImage& image);

// A linear gradient across `pixels`, from `start` at the top (or left) to `end` at the bottom (right).
QImage linearGradient(const QSize& pixels, const QColor& start, const QColor& end, Qt::Orientation orientation);
// `image` with its opacity multiplied by the grey level of `mask` (stretched to the image's size):
// white keeps, black clears.
QImage applyMask(const QImage& image, const QImage& mask);

} // namespace Graphics
} // namespace olvy
