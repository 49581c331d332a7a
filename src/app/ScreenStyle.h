#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

#include <QColor>

// The few colours the screens share (black and white aside), and their grids.
namespace olvy::screenstyle {

// Gold-beige, the one accent: selected states, borders and small highlights.
inline QColor accent() { return QColor(0xb8, 0x9b, 0x72); }
// The accent's deeper shade for text, readable at arm's length (at least 4.5:1 on white and on
// the light grey background).
inline QColor accentText() { return QColor(0x7d, 0x62, 0x39); }
inline QColor bodyText() { return QColor::fromRgbF(0.25, 0.25, 0.25); }
// Secondary text (brands, hints): at least 4.5:1 on white and on the light grey background.
inline QColor quietText() { return QColor::fromRgbF(0.4, 0.4, 0.4); }
// The card's hairline border: white 0.9 at alpha 0.8.
inline QColor hairline() { return QColor::fromRgbF(0.9, 0.9, 0.9, 0.8); }
// Light grey screen background: white 0.9.
inline QColor lightBackground() { return QColor::fromRgbF(0.9, 0.9, 0.9); }

// Small text reads at arm's length from this contrast with what is behind it.
inline constexpr double kReadableContrast = 4.5;

// The smallest area a finger hits reliably, in points: whatever takes taps is at least this square.
inline constexpr qreal kMinimumHitSize = 44;

// A title as the screens write them: upper case, letters spaced by `kerning` points, centred.
inline AttributedString spacedCapitals(const QString& text, qreal kerning)
{
    AttributedString spaced(text.toUpper());
    spaced.addKerning(kerning);
    spaced.setAlignment(Qt::AlignCenter);
    return spaced;
}

// The grids of cards and tiles run edge to edge: no section insets, no spacing between items
// or lines. `itemSize` serves where the delegate gives no size of its own.
inline CollectionViewFlowLayout* edgeToEdgeFlowLayout(const QSizeF& itemSize = QSizeF(50, 50))
{
    auto* layout = new CollectionViewFlowLayout;
    layout->itemSize = itemSize;
    layout->sectionInset = {};
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 0;
    return layout;
}

} // namespace olvy::screenstyle
