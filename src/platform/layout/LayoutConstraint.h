#pragma once

#include "platform/layout/LayoutTypes.h"

#include <QString>
#include <QtGlobal>

namespace olvy {

class LayoutItem;

// One linear rule: firstItem.firstAttribute (== | <= | >=) multiplier × secondItem.secondAttribute + constant.
// Without a second item (or with NotAnAttribute) the right-hand side is the constant alone,
// as in "label.height >= 20".
struct LayoutConstraint {
    LayoutItem* firstItem = nullptr;
    LayoutAttribute firstAttribute = LayoutAttribute::NotAnAttribute;
    LayoutRelation relation = LayoutRelation::Equal;
    LayoutItem* secondItem = nullptr;
    LayoutAttribute secondAttribute = LayoutAttribute::NotAnAttribute;
    double multiplier = 1.0;
    double constant = 0.0;
    double priority = LayoutPriority::Required;

    static LayoutConstraint make(LayoutItem* first, LayoutAttribute firstAttribute, LayoutRelation relation,
                                 LayoutItem* second, LayoutAttribute secondAttribute, double multiplier = 1.0,
                                 double constant = 0.0, double priority = LayoutPriority::Required);
    // "item.attribute (==|<=|>=) constant".
    static LayoutConstraint make(LayoutItem* first, LayoutAttribute attribute, LayoutRelation relation,
                                 double constant, double priority = LayoutPriority::Required);

    bool isRequired() const { return priority >= LayoutPriority::Required; }

    // Readable form used in log lines and test failures, e.g. "name.width == 500" or
    // "cell2.left == cell1.right + 8 @750".
    QString description() const;

    friend bool operator==(const LayoutConstraint&, const LayoutConstraint&) = default;
};

// Handle of a constraint added to a LayoutEngine; 0 is never handed out.
using LayoutConstraintId = qint64;

QString layoutAttributeName(LayoutAttribute attribute);

} // namespace olvy
