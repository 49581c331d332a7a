#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace olvy {

class Button;
class Label;

// What a screen shows where it has nothing to list: a short title, a line on what to try, and
// optionally one button that leads on. A screen may put views of its own under the texts (the
// search screen's "Did you mean" names): they start at `contentTop()`.
class OlvyEmptyStateView : public View {
    Q_OBJECT
public:
    explicit OlvyEmptyStateView(const QRectF& frame);

    void setTexts(const QString& title, const QString& message);
    // The button under the message, running `action` when tapped.
    void setAction(const QString& title, std::function<void()> action);
    qreal contentTop() const;

    static constexpr qreal kInset = 24;

protected:
    void layoutSubviews() override;

private:
    Label* m_title;
    Label* m_message;
    Button* m_action = nullptr;
};

} // namespace olvy
