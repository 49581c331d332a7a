#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace olvy {

// A view that turns touches into events: touch-up-inside when a finger lifts inside it,
// editing-changed when its text changes. Actions run in the order they were added.
class Control : public View {
    Q_OBJECT
public:
    enum class Event { TouchUpInside, TouchDown, ValueChanged, EditingChanged };
    using Action = std::function<void(Control* sender)>;

    using View::View;

    void addTarget(Event event, Action action);
    void sendActionsForEvent(Event event);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void setHighlighted(bool highlighted);
    // The area around the control within which a lifted finger still counts as inside.
    static constexpr qreal kTouchMargin = 20;

private:
    // Whether the touch is inside the bounds widened by the touch margin.
    bool isNear(const Touch& touch) const;

    std::vector<std::pair<Event, Action>> m_actions;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;
};

} // namespace olvy
