#pragma once

namespace olvy {

// Geometry of the layout engine: points, as doubles. A view layer may round when it places widgets.
struct LayoutSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const LayoutSize&, const LayoutSize&) = default;
};

struct LayoutRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// An intrinsic dimension the item does not have (an empty container, a view sized by rules only).
inline constexpr double kNoIntrinsicMetric = -1.0;

enum class LayoutAxis { Horizontal, Vertical };

// Leading and trailing are left and right: every interface language of the system reads left to right.
// Baseline is the item's last text baseline (its bottom when it has none).
enum class LayoutAttribute {
    NotAnAttribute,
    Left,
    Right,
    Top,
    Bottom,
    Leading,
    Trailing,
    Width,
    Height,
    CenterX,
    CenterY,
    Baseline,
};

// Positions (edges, centres, baseline) as opposed to sizes.
constexpr bool isLocationAttribute(LayoutAttribute attribute)
{
    return attribute != LayoutAttribute::Width && attribute != LayoutAttribute::Height &&
           attribute != LayoutAttribute::NotAnAttribute;
}

constexpr bool isHorizontalAttribute(LayoutAttribute attribute)
{
    return attribute == LayoutAttribute::Left || attribute == LayoutAttribute::Right ||
           attribute == LayoutAttribute::Leading || attribute == LayoutAttribute::Trailing ||
           attribute == LayoutAttribute::CenterX || attribute == LayoutAttribute::Width;
}

enum class LayoutRelation { LessThanOrEqual, Equal, GreaterThanOrEqual };

// Priorities run from 1 to 1000. 1000 is required: it holds or it is reported as broken.
// Below that, any higher priority dominates every lower one, whatever the number of lower rules.
namespace LayoutPriority {
inline constexpr double Required = 1000;
inline constexpr double DefaultHigh = 750;
inline constexpr double DefaultLow = 250;
inline constexpr double FittingSizeLevel = 50;
} // namespace LayoutPriority

} // namespace olvy
