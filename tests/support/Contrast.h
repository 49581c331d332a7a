#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

namespace olvy::test {

// Relative luminance and contrast ratio as the accessibility guidelines define them; small
// texts read at arm's length from 4.5:1.
inline double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

inline double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline constexpr double kReadableContrast = 4.5;

} // namespace olvy::test
