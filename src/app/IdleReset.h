#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace olvy {

class IdleWarningView;
class Window;

// Brings the kiosk back for the next shopper. After `seconds` without a touch, click, scroll or
// key in the window, an alert shown or a hand-over from the till, it closes any alert (as its
// cancel button would), popover, modal screen and the keyboard, puts the shop's default
// language back and starts the screen stack afresh from its first scene (the intro), so nothing
// a shopper typed or chose stays. One log line a reset. The clock only runs after one of these:
// an untouched kiosk is not reset again and again.
// Ten seconds before a reset (half the time when that is shorter) "Still there?" comes up with
// a countdown; any touch or key takes it away and leaves the screen as it was.
class IdleReset : public QObject {
    Q_OBJECT
public:
    // `seconds` of 0 or less never resets.
    IdleReset(Window* window, double seconds, QString defaultLanguage);
    ~IdleReset() override;

    // The clock starts again from now, as after a touch: an address or code handed over.
    void restartClock();
    void reset();

    static constexpr int kWarningSeconds = 10;

private:
    void showWarning();
    void updateCountdown();
    void hideWarning();

    QPointer<Window> m_window;
    QString m_defaultLanguage;
    QTimer m_timer;
    QTimer m_warningTimer;
    QTimer m_countdownTimer;
    QPointer<IdleWarningView> m_warning;
};

} // namespace olvy
