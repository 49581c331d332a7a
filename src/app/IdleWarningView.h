#pragma once

#include "platform/ui/View.h"

namespace olvy {

class Label;

// "Still there?" over the dimmed screen, with the seconds left before the kiosk starts again
// for the next shopper. It covers the whole canvas, keyboard and dialogues included, so the
// touch that answers it reaches nothing under it.
class IdleWarningView : public View {
    Q_OBJECT
public:
    IdleWarningView();

    // The whole seconds left, shown as a countdown line in the current language.
    void setSecondsLeft(int seconds);

protected:
    void layoutSubviews() override;

private:
    View* m_box;
    Label* m_title;
    Label* m_message;
    Label* m_countdown;
};

} // namespace olvy
