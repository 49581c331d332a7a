#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace olvy {

class Window;

// Brings the kiosk back for the next shopper. After `seconds` without a touch, click, scroll or
// key in the window it closes any alert (as its cancel button would), popover, modal screen and
// the keyboard, puts the shop's default language back and starts the screen stack afresh
// from its first scene (the intro), so nothing a shopper typed or chose stays. One log line a
// reset. The clock only runs after activity: an untouched kiosk is not reset again and again.
class IdleReset : public QObject {
    Q_OBJECT
public:
    // `seconds` of 0 or less never resets.
    IdleReset(Window* window, double seconds, QString defaultLanguage);

    void reset();

private:
    QPointer<Window> m_window;
    QString m_defaultLanguage;
    QTimer m_timer;
};

} // namespace olvy
