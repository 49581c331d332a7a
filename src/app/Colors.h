#pragma once

#include "data/OlvyObject.h"

#include <QColor>

namespace olvy {

// Colours from colour texts and numbers, and the fourteen family colours of the wheel.
class Colors {
public:
    // "#rrggbb", "#aarrggbb", "#rgb", "#argb" (the "#" optional); 5 and 7 characters get a "0"
    // in front, 1 and 2 are padded to 3 with "0", from 9 on only the last eight count. Each
    // pair is read as hexadecimal up to its first non-digit. Absent or empty: opaque black.
    static QColor colorWithCSS(const OptionalText& css);
    // 0xAARRGGBB; an alpha byte of 0 (any value below 0x1000000) is opaque.
    static QColor colorWithHex(quint32 hex);
    // The relative luminance of a colour, 0 (black) to 1 (white), for choosing text that reads on it.
    static double luminance(const QColor& colour);
    // The colour deepened (its lightness lowered, yellows turning towards gold rather than olive)
    // until white shows at least `contrast` : 1 against it: text of a family colour on white.
    static QColor deepenedAgainstWhite(const QColor& colour, double contrast);

    static QColor aromatic();
    static QColor citrus();
    static QColor dryWoods();
    static QColor floral();
    static QColor floralOriental();
    static QColor fruity();
    static QColor green();
    static QColor mossyWoods();
    static QColor oriental();
    static QColor softFloral();
    static QColor softOriental();
    static QColor water();
    static QColor woods();
    static QColor woodyOriental();
};

} // namespace olvy
