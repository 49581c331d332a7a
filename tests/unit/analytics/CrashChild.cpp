// A stand-in for the application that dies the way its first argument says, after showing
// the "Wheel" screen with uncaught-error reporting switched on.
#include "platform/analytics/Analytics.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <stdexcept>

// Under the sanitizers the crash reporter's own handlers must see the signals this program
// raises, as they do in a shipped build.
extern "C" const char* __asan_default_options() // NOLINT(bugprone-reserved-identifier): the sanitizer's hook
{
    return "handle_segv=0:handle_abort=0";
}

extern "C" const char* __tsan_default_options() // NOLINT(bugprone-reserved-identifier): the sanitizer's hook
{
    return "handle_segv=0:handle_abort=0";
}

namespace {

volatile int* g_nowhere = nullptr;

// A real fault at address 0, as a bad pointer brings; kept out of the undefined-behaviour
// checks so that the signal itself reaches the crash reporter.
__attribute__((no_sanitize("undefined"))) void writeThroughNull()
{
    *g_nowhere = 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    olvy::Analytics& analytics = olvy::Analytics::sharedInstance();
    analytics.setReportsUncaughtExceptions(true);
    olvy::Tracker& tracker = analytics.trackerWithTrackingId(QStringLiteral("UA-crash"));
    tracker.setScreenName(QStringLiteral("Wheel"));
    tracker.sendScreenView();
    analytics.flush();

    // The failure happens inside the event loop, as it would in a screen.
    QTimer::singleShot(0, [mode] {
        if (mode == QLatin1String("throw"))
            throw std::runtime_error("wheel segment out of range");
        if (mode == QLatin1String("throw_int"))
            throw 42;
        if (mode == QLatin1String("terminate"))
            std::terminate();
        if (mode == QLatin1String("segfault"))
            writeThroughNull();
        if (mode == QLatin1String("abort"))
            std::abort();
        QCoreApplication::exit(3);
    });
    return application.exec();
}
