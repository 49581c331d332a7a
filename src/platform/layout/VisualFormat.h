#pragma once

#include "platform/layout/LayoutConstraint.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace olvy {

class LayoutItem;

// Align-all options of a visual-format string: every view named in the string gets the same
// value of the attribute (the first view's). A horizontal string aligns on a vertical attribute
// (top, bottom, centre y, baseline), a vertical string on a horizontal one.
enum class VisualFormatOption : unsigned {
    None = 0,
    AlignAllLeft = 1u << 0,
    AlignAllRight = 1u << 1,
    AlignAllTop = 1u << 2,
    AlignAllBottom = 1u << 3,
    AlignAllLeading = 1u << 4,
    AlignAllTrailing = 1u << 5,
    AlignAllCenterX = 1u << 6,
    AlignAllCenterY = 1u << 7,
    AlignAllBaseline = 1u << 8,
};
Q_DECLARE_FLAGS(VisualFormatOptions, VisualFormatOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(VisualFormatOptions)

using VisualFormatMetrics = QHash<QString, double>;
using VisualFormatViews = QHash<QString, LayoutItem*>;

// Standard spacing of "-" between two views, and between a view and its superview's edge.
inline constexpr double kStandardSpacing = 8.0;
inline constexpr double kStandardSuperviewSpacing = 20.0;

struct VisualFormatError {
    QString format;
    int position = 0; // index into format where parsing stopped
    QString reason;

    // One line: the reason, the position and the string quoted.
    QString message() const;
};

struct VisualFormatResult {
    QList<LayoutConstraint> constraints;
    std::optional<VisualFormatError> error; // when set, constraints is empty

    bool ok() const { return !error.has_value(); }
};

// Turns one visual-format string into the constraints it means, e.g.
// "H:|-0-[cell1(256)]-0-[cell2(256)]-0-|" or "V:[titleLabel]-32-[label]".
// "|" stands for the superview shared by the views of the string.
// Grammar:
//   format     := (("H" | "V") ":")? ("|" connection)? view (connection view)* (connection "|")?
//   view       := "[" name ("(" predicates ")")? "]"
//   connection := "" | "-" | "-" number "-" | "-" metric "-" | "-(" predicates ")-"
//   predicates := predicate ("," predicate)*
//   predicate  := ("==" | "<=" | ">=")? (number | metric | view name) ("@" (number | metric))?
// A view name as the object of a size predicate relates to that view's size on the same axis.
VisualFormatResult parseVisualFormat(const QString& format, VisualFormatOptions options,
                                     const VisualFormatMetrics& metrics, const VisualFormatViews& views);

} // namespace olvy
