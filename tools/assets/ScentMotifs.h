#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace olvy::assets {

// Flat drawings of what a fragrance family smells of, shared by the wheel's ring pictures,
// the family banners and the family buttons.
enum class ScentMotif { Citrus, Flower, Sea, Leaf, Amber, Wood, Lavender, Fruit };

// Draws `motif` centred in `box` (its longer side fitted to the box's shorter one), in its own
// colours, or entirely in `ink` when one is given (a silhouette, for watermarks).
void drawScentMotif(QPainter& painter, ScentMotif motif, const QRectF& box, const QColor& ink = {});

// The motif of a family, by its picture key ("softoriental").
ScentMotif motifForFamily(const QString& key);

// `colour` darkened until white text reads on it.
QColor darkenedForWhiteText(const QColor& colour);

} // namespace olvy::assets
