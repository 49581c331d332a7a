#include "platform/ui/Application.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/MainThreadWatch.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/TerminationSignal.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Gallery.h"
#include "platform/ui/InstanceChannel.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LaunchOptions.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QAbstractEventDispatcher>
#include <QScreen>

namespace olvy {

namespace {

constexpr int kMaximumUrlLength = 4096;

} // namespace

bool ApplicationDelegate::didFinishLaunchingWithOptions() { return true; }
// False means the address was not handled; openURL() returns it to its caller.
bool ApplicationDelegate::handleOpenURL(const QUrl&) { return false; }
void ApplicationDelegate::handleScannedCode(const QString&) {}
void ApplicationDelegate::setWindow(QWidget*) {}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setIdentity();
    setQuitOnLastWindowClosed(true);
}

void Application::setIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("olvy-finder"));
    QCoreApplication::setOrganizationName(QStringLiteral("Olvy"));
}

Application::~Application()
{
    close();
}

void Application::close()
{
    delete m_automation;
    m_automation = nullptr;
    delete m_window;
    m_window = nullptr;
    // The delegate goes before the Qt application object it may still refer to.
    m_delegate.reset();
}

int Application::stopSignal() const
{
    return m_termination ? m_termination->received() : 0;
}

Application* Application::sharedApplication()
{
    // Gives null when no application object exists yet or when it is of another class.
    return qobject_cast<Application*>(QCoreApplication::instance());
}

bool Application::isOpenableURL(const QUrl& url)
{
    // The limit counts the bytes of the percent-encoded form, so one character outside ASCII
    // weighs several: "é" becomes "%C3%A9", six bytes.
    return url.isValid() && url.scheme().compare(QLatin1String("olvy"), Qt::CaseInsensitive) == 0
        && url.toEncoded().size() <= kMaximumUrlLength;
}

void Application::listenForOtherInstances()
{
    m_instanceChannel = new InstanceChannel(this);
    m_instanceChannel->listen();
    connect(m_instanceChannel, &InstanceChannel::messageReceived, this, [this](const QByteArray& message) {
        // A message is either "activate" or "open " followed by an encoded address; the prefix is
        // 5 bytes long, so "open olvy:x" leaves "olvy:x". Both bring the window forward, even if
        // the address is then refused.
        const bool open = message.startsWith("open ");
        if (!open && message != "activate")
            return;
        if (m_window) {
            m_window->raise();
            m_window->activateWindow();
        }
        if (open)
            openURL(QUrl::fromEncoded(message.mid(5)));
    });
}

bool Application::openURL(const QUrl& url)
{
    if (!isOpenableURL(url)) {
        SystemLog::write(QStringLiteral("not opening %1").arg(url.toDisplayString().left(200)));
        return false;
    }
    SystemLog::write(QStringLiteral("opening %1").arg(url.toDisplayString()));
    return m_delegate && m_delegate->handleOpenURL(url);
}

void Application::enterBackground()
{
    // One switch away can pass through several states, such as inactive and then hidden; the
    // delegate is told only of the first.
    if (m_background)
        return;
    m_background = true;
    if (m_delegate)
        m_delegate->applicationDidEnterBackground();
}

void Application::enterForeground()
{
    if (!m_background)
        return;
    m_background = false;
    if (m_delegate)
        m_delegate->applicationWillEnterForeground();
}

int Application::run(const LaunchOptions& options, std::unique_ptr<ApplicationDelegate> delegate, const QString& mainStoryboard)
{

    QUrl startUrl;
    if (!options.url.isEmpty())
        startUrl = QUrl::fromUserInput(options.url);
    if (startUrl.isValid() && !isOpenableURL(startUrl)) {
        SystemLog::write(QStringLiteral("not opening %1").arg(startUrl.toDisplayString().left(200)));
        startUrl.clear();
    }
    // A second start hands its address to the instance already running and leaves. A start
    // with an address is the till's: when no instance takes it, it never becomes a kiosk of
    // its own beside one that may run unreachable.
    if (InstanceChannel::send(startUrl.isValid() ? "open " + startUrl.toEncoded() : QByteArray("activate")))
        return 0;
    if (!options.url.isEmpty()) {
        SystemLog::write(QStringLiteral("no running kiosk took %1; not starting one for it").arg(options.url.left(200)));
        return 1;
    }
    listenForOtherInstances();
    m_termination = new TerminationSignal([this](int) { quit(); }, this);

    m_delegate = std::move(delegate);
    m_window = new Window;
    m_window->setWindowTitle(QStringLiteral("Olvy"));
    m_storyboardName = mainStoryboard;
    if (options.gallery) {
        Gallery::registerStoryboard();
        m_storyboardName = QString::fromLatin1(Gallery::kStoryboardName);
    }
    m_delegate->setWindow(m_window);
    connect(m_window, &Window::codeScanned, this, [this](const QString& code) {
        SystemLog::write(QStringLiteral("scanned %1").arg(code.left(200)));
        m_delegate->handleScannedCode(code);
    });

    if (!options.automationSocket.isEmpty()) {
        m_automation = new AutomationServer(this);
        if (!m_automation->listen(options.automationSocket))
            return 1;
    }

    // The launch steps come before the first screen: its appearance is reported to the tracker
    // they create, and it is built in the language they settle.
    m_delegate->didFinishLaunchingWithOptions();
    if (Storyboard* storyboard = Storyboard::storyboardWithName(m_storyboardName))
        m_window->setRootViewController(storyboard->instantiateInitialViewController());
    else
        SystemLog::write(QStringLiteral("no storyboard named '%1'").arg(m_storyboardName));

    if (options.kiosk) {
        // A touch kiosk has no keys of its own: its keyboard is drawn on the canvas.
        Keyboard::shared().setOnScreen(true);
        m_window->setWindowFlag(Qt::FramelessWindowHint);
        // A kiosk's X server has no window manager to grant the full-screen request: the window
        // takes the whole screen itself.
        m_window->setGeometry(m_window->screen()->geometry());
        m_window->showFullScreen();
    } else {
        m_window->show();
    }

    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            enterForeground();
        else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended || state == Qt::ApplicationInactive)
            enterBackground();
    });
    m_delegate->applicationDidFinishLaunching();
    if (startUrl.isValid())
        openURL(startUrl);
    // From here on, every stall of the main thread is logged, in every build.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &MainThreadWatch::loopWaits);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &MainThreadWatch::loopWakes);
    MainThreadWatch::start();
    const int status = exec();
    MainThreadWatch::stop();
    return status;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (!isMainThread())
        return QApplication::notify(receiver, event);
    const MainThreadWatch::Event watched(receiver, event);
    return QApplication::notify(receiver, event);
}

} // namespace olvy
