/*
 * Builds layout constraints and renders them as one line of text. The two factories fill the same
 * plain struct, and description() puts the text together from the item names, attribute names and
 * numbers. Nothing is solved or checked here.
 */
#include "platform/layout/LayoutConstraint.h"

#include "platform/layout/LayoutItem.h"

namespace olvy {

LayoutConstraint LayoutConstraint::make(LayoutItem* first, LayoutAttribute firstAttribute, LayoutRelation relation,
                                        LayoutItem* second, LayoutAttribute secondAttribute, double multiplier,
                                        double constant, double priority)
{
    // The values are matched to the struct's fields by position, so reordering the fields means
    // reordering them here and in the overload below.
    return LayoutConstraint{first, firstAttribute, relation, second, secondAttribute, multiplier, constant, priority};
}

// The null item and NotAnAttribute mark the right-hand side as a constant alone, which
// description() tests for.
LayoutConstraint LayoutConstraint::make(LayoutItem* first, LayoutAttribute attribute, LayoutRelation relation,
                                        double constant, double priority)
{
    return LayoutConstraint{first, attribute, relation, nullptr, LayoutAttribute::NotAnAttribute, 1.0, constant,
                            priority};
}

QString layoutAttributeName(LayoutAttribute attribute)
{
    switch (attribute) {
    case LayoutAttribute::NotAnAttribute: return QStringLiteral("none");
    case LayoutAttribute::Left: return QStringLiteral("left");
    case LayoutAttribute::Right: return QStringLiteral("right");
    case LayoutAttribute::Top: return QStringLiteral("top");
    case LayoutAttribute::Bottom: return QStringLiteral("bottom");
    case LayoutAttribute::Leading: return QStringLiteral("leading");
    case LayoutAttribute::Trailing: return QStringLiteral("trailing");
    case LayoutAttribute::Width: return QStringLiteral("width");
    case LayoutAttribute::Height: return QStringLiteral("height");
    case LayoutAttribute::CenterX: return QStringLiteral("centerX");
    case LayoutAttribute::CenterY: return QStringLiteral("centerY");
    case LayoutAttribute::Baseline: return QStringLiteral("baseline");
    }
    // Reached only by a value outside the enumerators; it gives an empty name.
    return {};
}

namespace {

// An unnamed item is shown by its address in hexadecimal, so that two unnamed items in one line
// can be told apart.
QString itemName(const LayoutItem* item)
{
    if (!item)
        return QStringLiteral("(null)");
    return item->name().isEmpty() ? QStringLiteral("item%1").arg(reinterpret_cast<quintptr>(item), 0, 16)
                                   : item->name();
}

// Twelve significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
QString number(double value) { return QString::number(value, 'g', 12); }

} // namespace

// Reads the names through the item pointers, so items that are not null must still be alive.
QString LayoutConstraint::description() const
{
    QString text = itemName(firstItem) + u'.' + layoutAttributeName(firstAttribute);
    switch (relation) {
    case LayoutRelation::LessThanOrEqual: text += QStringLiteral(" <= "); break;
    case LayoutRelation::Equal: text += QStringLiteral(" == "); break;
    case LayoutRelation::GreaterThanOrEqual: text += QStringLiteral(" >= "); break;
    }
    // Both an item and an attribute are needed for a right-hand term; with either missing, the
    // multiplier is left out too.
    if (secondItem && secondAttribute != LayoutAttribute::NotAnAttribute) {
        if (multiplier != 1.0)
            text += number(multiplier) + QStringLiteral(" * ");
        text += itemName(secondItem) + u'.' + layoutAttributeName(secondAttribute);
        // The sign becomes the operator, so a constant of -8 prints as " - 8" rather than " + -8",
        // and zero prints nothing.
        if (constant > 0)
            text += QStringLiteral(" + ") + number(constant);
        else if (constant < 0)
            text += QStringLiteral(" - ") + number(-constant);
    } else {
        // Here zero is printed, since it is the whole right-hand side, as in "name.width >= 0".
        text += number(constant);
    }
    // A required constraint carries no suffix; a lower priority such as 750 adds " @750".
    if (!isRequired())
        text += QStringLiteral(" @") + number(priority);
    return text;
}

} // namespace olvy
