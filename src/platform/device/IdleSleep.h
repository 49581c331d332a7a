#pragma once

namespace olvy {

// The display's idle sleep. A kiosk keeps its screen on while the application runs: disabling
// idle sleep asks the desktop's screen saver (freedesktop ScreenSaver on the session bus) to hold
// off until it is enabled again or the process ends. Where the desktop offers no such service,
// one log line says so and the screen follows its own settings.
class IdleSleep {
public:
    static void setIdleTimerDisabled(bool disabled);
    static bool isIdleTimerDisabled();
};

} // namespace olvy
