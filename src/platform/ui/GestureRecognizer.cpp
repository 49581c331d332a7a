/*
 * Turns touches into taps: touchBegan clears the failure, touchMoved or a cancel can set it, and
 * touchEnded runs the action only if it is still clear.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <QLineF>

namespace olvy {

GestureRecognizer::GestureRecognizer(Action action)
    : m_action(std::move(action))
{
}

QPointF GestureRecognizer::locationInView(const View* view) const
{
    return m_touch.locationInView(view);
}

void GestureRecognizer::touchCancelled(const Touch& touch)
{
    m_touch = touch;
    m_failed = true;
    showPressed(false);
}

void GestureRecognizer::showPressed(bool pressed)
{
    if (m_view)
        m_view->setPressed(pressed);
}

void GestureRecognizer::fire()
{
    if (m_action)
        m_action(this);
}

void TapGestureRecognizer::touchBegan(const Touch& touch)
{
    m_touch = touch;
    m_start = touch.windowLocation;
    m_failed = false;
    showPressed(true);
}

void TapGestureRecognizer::touchMoved(const Touch& touch)
{
    m_touch = touch;
    // Failure lasts until the next touchBegan, so a finger that wanders off and comes back does
    // not tap; a distance of exactly kSlop still passes.
    if (QLineF(m_start, touch.windowLocation).length() > kSlop) {
        m_failed = true;
        showPressed(false);
    }
}

bool TapGestureRecognizer::touchEnded(const Touch& touch)
{
    m_touch = touch;
    showPressed(false);
    if (m_failed || touch.tapCount < m_tapsRequired)
        return false;
    // Measured again because the lift can lie farther out than the last move reported.
    if (QLineF(m_start, touch.windowLocation).length() > kSlop)
        return false;
    fire();
    return true;
}

} // namespace olvy
