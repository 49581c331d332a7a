#pragma once

#include <QApplication>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QWidget;

namespace olvy {

class Application;
class AutomationServer;
class InstanceChannel;
class TerminationSignal;
struct LaunchOptions;
class Window;

// The application's own object, told of the application's life by the platform. Every step
// has a default that does nothing, so a delegate overrides only what it needs.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The launch sequence, on the main thread, before the window shows.
    virtual bool didFinishLaunchingWithOptions();
    // Runs once the launch sequence has returned and the main loop is about to start.
    virtual void applicationDidFinishLaunching() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // Another program asked to open `url` (scheme "olvy"); may arrive while any screen shows.
    virtual bool handleOpenURL(const QUrl& url);
    // A bar-code scanner typed `code` while no text field had the focus.
    virtual void handleScannedCode(const QString& code);
    // The main window; the platform sets it when it has loaded the main storyboard.
    virtual void setWindow(QWidget* window);
};

// The platform's application: owns the delegate and the window, runs the main loop, turns
// the window leaving and regaining the foreground into background and foreground events,
// keeps one running instance per user and home folder (a second start hands its URL over the
// instance channel and exits), and serves the automation socket when asked.
//
// Command line: see LaunchOptions.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    static Application* sharedApplication();
    // The program's name and organisation, which place its per-user folders; also for a
    // run without the application object (--status).
    static void setIdentity();

    // With the command line's `options` (read without Qt's own): launches the delegate, loads
    // the initial scene of the storyboard `mainStoryboard` into the window, shows the window and
    // runs the main loop; returns its exit status. SIGTERM and SIGINT end the main loop as quit()
    // does.
    int run(const LaunchOptions& options, std::unique_ptr<ApplicationDelegate> delegate, const QString& mainStoryboard);
    // Lets the automation server, the window and then the delegate go, once the main loop has
    // ended; the destructor does it when not called.
    void close();
    // The signal that ended the main loop, or 0.
    int stopSignal() const;

    ApplicationDelegate* delegate() const { return m_delegate.get(); }
    Window* window() const { return m_window; }
    // The storyboard whose initial scene the window shows (the gallery's with --gallery).
    QString storyboardName() const { return m_storyboardName; }

    bool isInBackground() const { return m_background; }
    void enterBackground();
    void enterForeground();
    // Hands a URL to the delegate; only the "olvy" scheme is opened.
    bool openURL(const QUrl& url);
    static bool isOpenableURL(const QUrl& url);

protected:
    // Tells the main-thread watch of every event delivered on the main thread.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void listenForOtherInstances();

    std::unique_ptr<ApplicationDelegate> m_delegate;
    Window* m_window = nullptr;
    QString m_storyboardName;
    InstanceChannel* m_instanceChannel = nullptr;
    AutomationServer* m_automation = nullptr;
    TerminationSignal* m_termination = nullptr;
    bool m_background = false;
};

} // namespace olvy
