#include "app/KioskStatus.h"
#include "app/OlvyAppDelegate.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/TerminationSignal.h"
#include "platform/ui/Application.h"
#include "platform/ui/LaunchOptions.h"
#include "screens/OlvyIntroViewController.h"
#include "screens/OlvyStoryboard.h"
#include "wheel/OlvyWheelViewController.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>

namespace {

// The log file of --log-file: four earlier files of 4 MiB kept beside it, 20 MiB at most.
constexpr qint64 kLogFileBytes = 4 << 20;
constexpr int kKeptLogFiles = 4;

void print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    const olvy::LaunchOptions options = olvy::LaunchOptions::parse(arguments);
    if (!options.error.isEmpty()) {
        // Qt takes options of its own (-platform, -style) that this first reading does not know;
        // the application's reading, once Qt has removed them, reports what is still wrong.
        const bool mayBeQtOption = std::any_of(arguments.cbegin() + 1, arguments.cend(), [](const QString& argument) {
            return argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QLatin1String("--"));
        });
        if (!mayBeQtOption) {
            std::fprintf(stderr, "%s\n", options.error.toLocal8Bit().constData());
            return 2;
        }
    } else if (options.help || options.version) {
        const QCoreApplication core(argc, argv);
        olvy::Application::setIdentity();
        QCoreApplication::setApplicationVersion(QStringLiteral(OLVY_VERSION));
        print(options.help ? olvy::LaunchOptions::helpText()
                           : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
        return 0;
    } else if (options.status) {
        const QCoreApplication core(argc, argv);
        olvy::Application::setIdentity();
        print(olvy::KioskStatus::read().text(options.json));
        return 0;
    } else if (!options.logFile.isEmpty()) {
        if (const auto error = olvy::SystemLog::openFile(options.logFile, kLogFileBytes, kKeptLogFiles))
            olvy::SystemLog::error(QStringLiteral("cannot write the log file %1: %2").arg(options.logFile, *error));
    }
    olvy::SystemLog::takeQtMessages();

    int status = 0;
    int stopSignal = 0;
    {
        olvy::Application application(argc, argv);
        // Read again without Qt's own options, before anything is set up for a launch.
        const olvy::LaunchOptions launch = olvy::LaunchOptions::parse(QCoreApplication::arguments());
        if (!launch.error.isEmpty()) {
            olvy::SystemLog::error(launch.error);
            return 2;
        }
        // Every service of the process (connections, threads, caches) belongs to this object,
        // made after the application object and shut down before it goes.
        olvy::Services services;
        {
            // Decoded while the launch runs, ready when the first screen is built; let go (after
            // the decode) when the main loop ends.
            const std::future<void> introPictures = olvy::OlvyIntroViewController::preparePictures();
            olvy::registerStoryboard();
            olvy::registerWheelScene();
            status = application.run(launch, std::make_unique<olvy::OlvyAppDelegate>(), olvy::scenes::kStoryboard);
        }
        // The shutdown order: every worker told to stop and waited for, then the screens and the
        // delegate go while the services they use are still there, then the services, the last
        // made first, and at last the application object.
        services.stopWorkers();
        application.close();
        services.shutdown();
        stopSignal = application.stopSignal();
    }
    // Stopped by a signal: after the same clean shutdown as a quit, the signal's own status,
    // which tells a supervisor the stop it asked for happened.
    if (stopSignal != 0)
        olvy::TerminationSignal::endWith(stopSignal);
    return status;
}
