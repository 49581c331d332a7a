/*
 * Turns one touch sequence into highlight changes and actions. A touch that begins on an enabled
 * control starts tracking; moves, lifts and cancels count only while tracking and otherwise go to
 * View. Tracking ends at the lift or cancel, and only a lift near the control sends TouchUpInside.
 */
#include "platform/ui/Control.h"

namespace olvy {

void Control::addTarget(Event event, Action action)
{
    m_actions.emplace_back(event, std::move(action));
}

void Control::sendActionsForEvent(Event event)
{
    // An action may add actions or delete the control's screen: run over a copy.
    const auto actions = m_actions;
    // Becomes null when an action deletes the control, which ends the loop before the next action
    // is given a dead sender.
    QPointer<Control> self(this);
    for (const auto& [kind, action] : actions) {
        if (!self)
            return;
        if (kind == event && action)
            action(this);
    }
}

void Control::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setPressed(highlighted);
}

bool Control::isNear(const Touch& touch) const
{
    return bounds().adjusted(-kTouchMargin, -kTouchMargin, kTouchMargin, kTouchMargin).contains(touch.locationInView(this));
}

void Control::touchesBegan(const Touch& touch)
{
    if (!m_enabled)
        return View::touchesBegan(touch);
    m_tracking = true;
    setHighlighted(true);
    sendActionsForEvent(Event::TouchDown);
}

void Control::touchesMoved(const Touch& touch)
{
    if (!m_tracking)
        return View::touchesMoved(touch);
    // Dragging more than 20 units outside clears the highlight, and dragging back restores it,
    // since tracking goes on.
    setHighlighted(isNear(touch));
}

void Control::touchesEnded(const Touch& touch)
{
    if (!m_tracking)
        return View::touchesEnded(touch);
    // All state is settled before the actions run, because one of them may delete this control.
    m_tracking = false;
    const bool inside = isNear(touch);
    setHighlighted(false);
    if (inside)
        sendActionsForEvent(Event::TouchUpInside);
}

void Control::touchesCancelled(const Touch& touch)
{
    if (!m_tracking)
        return View::touchesCancelled(touch);
    m_tracking = false;
    setHighlighted(false);
}

} // namespace olvy
