#pragma once

#include "platform/ui/View.h"

#include <QStringList>

#include <functional>

namespace olvy {

class Button;
class Label;

// A message over the dimmed screen with one or more buttons; any button closes it and
// reports its index (the cancel button is 0, the others follow in order).
class AlertView : public View {
    Q_OBJECT
public:
    AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
        const QStringList& otherButtonTitles = {});

    QString title() const;
    QString message() const;
    QStringList buttonTitles() const { return m_buttonTitles; }
    void setHandler(std::function<void(int buttonIndex)> handler) { m_handler = std::move(handler); }

    // Shows the alert above everything in the key window; it deletes itself once closed.
    void show();
    void dismissWithClickedButtonIndex(int index);
    bool isVisible() const { return superview() != nullptr; }

    // The alerts being shown now, oldest first.
    static QList<AlertView*> visibleAlerts();

protected:
    void layoutSubviews() override;

private:
    View* m_box;
    Label* m_title;
    Label* m_message;
    QList<Button*> m_buttons;
    QStringList m_buttonTitles;
    std::function<void(int)> m_handler;
};

} // namespace olvy
