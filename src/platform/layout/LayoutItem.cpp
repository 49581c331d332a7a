/*
 * Stores what one rectangle contributes to the solving and reads back where it was placed. Setters
 * write their fields first and then notify the engine, which may use the new values at once;
 * frames change only during a layout of the root.
 */
#include "platform/layout/LayoutItem.h"

#include "platform/layout/LayoutEngine.h"

namespace olvy {

LayoutItem* LayoutItem::root()
{
    LayoutItem* item = this;
    while (item->m_superview)
        item = item->m_superview;
    return item;
}

void LayoutItem::setIntrinsicSize(LayoutSize size)
{
    if (m_intrinsicSize == size)
        return;
    m_intrinsicSize = size;
    m_engine->invalidateIntrinsicSize(this);
}

void LayoutItem::setHeightForWidth(HeightForWidth heightForWidth)
{
    // Functions cannot be compared, so each call counts as a change. An empty function turns the
    // feature off.
    m_heightForWidth = std::move(heightForWidth);
    m_engine->invalidateIntrinsicSize(this);
}

void LayoutItem::setBaselineOffsetFromTop(double offset)
{
    m_baselineHeightFactor = 0.0;
    m_baselineConstant = offset;
    m_engine->baselineChanged(this);
}

void LayoutItem::setBaselineOffsetFromBottom(double offset)
{
    // With an offset of 4, a height of 20 puts the baseline 16 below the top; at height 40 it
    // moves to 36.
    m_baselineHeightFactor = 1.0;
    m_baselineConstant = -offset;
    m_engine->baselineChanged(this);
}

// LayoutSystem reads these arrays with 0 for horizontal and 1 for vertical, so the values of
// LayoutAxis have to match.
double LayoutItem::contentHuggingPriority(LayoutAxis axis) const { return m_hugging[static_cast<int>(axis)]; }

void LayoutItem::setContentHuggingPriority(LayoutAxis axis, double priority)
{
    m_hugging[static_cast<int>(axis)] = priority;
    m_engine->invalidateIntrinsicSize(this);
}

double LayoutItem::contentCompressionResistancePriority(LayoutAxis axis) const
{
    return m_compression[static_cast<int>(axis)];
}

void LayoutItem::setContentCompressionResistancePriority(LayoutAxis axis, double priority)
{
    m_compression[static_cast<int>(axis)] = priority;
    m_engine->invalidateIntrinsicSize(this);
}

LayoutRect LayoutItem::frame() const
{
    if (!m_superview)
        return m_frameInRoot;
    // Both frames are measured from the root: an item at x 130 in a superview at x 100 reports 30.
    const LayoutRect parent = m_superview->m_frameInRoot;
    return LayoutRect{m_frameInRoot.x - parent.x, m_frameInRoot.y - parent.y, m_frameInRoot.width, m_frameInRoot.height};
}

} // namespace olvy
