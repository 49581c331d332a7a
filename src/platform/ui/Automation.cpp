#include "platform/ui/Automation.h"

#include "platform/foundation/SystemLog.h"
#include "platform/foundation/WorkerThread.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Timer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace olvy {

namespace {

constexpr int kIdleTimeoutMs = 15000;
constexpr int kPollMs = 20;
constexpr int kMaximumLine = 8192;

QString className(const View* view)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*view).name(), nullptr, nullptr, &status), std::free);
    QString result = QString::fromLatin1(status == 0 && name ? name.get() : typeid(*view).name());
    const int scope = int(result.lastIndexOf(QLatin1String("::")));
    return scope >= 0 ? result.mid(scope + 2) : result;
}

bool anythingMoves(const View* view)
{
    if (auto* scroller = qobject_cast<const ScrollView*>(view); scroller && scroller->isScrolling())
        return true;
    if (auto* navigation = qobject_cast<const NavigationController*>(view->parent()); navigation && navigation->isTransitioning())
        return true;
    for (const View* subview : view->subviews()) {
        if (anythingMoves(subview))
            return true;
    }
    return false;
}

// The screen a person sees: the top of the navigation stack, or what is presented over it.
const ViewController* shownScreen(const Window* window)
{
    const ViewController* screen = window->rootViewController();
    while (screen) {
        if (const ViewController* presented = screen->presentedViewController())
            screen = presented;
        else if (auto* navigation = qobject_cast<const NavigationController*>(screen); navigation && navigation->topViewController())
            screen = navigation->topViewController();
        else
            break;
    }
    return screen;
}

// Every shown scroll view moved to the end of its content, without animation.
void scrollToEnd(View* view)
{
    if (view->isHidden())
        return;
    if (auto* scroller = qobject_cast<ScrollView*>(view)) {
        scroller->stopScrolling();
        scroller->setContentOffset(scroller->clampedOffset(QPointF(1e9, 1e9)));
    }
    for (View* subview : view->subviews())
        scrollToEnd(subview);
}

QJsonObject failure(const QString& error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

QJsonObject success(QJsonObject extra = {})
{
    extra.insert(QStringLiteral("ok"), true);
    return extra;
}

} // namespace

AutomationServer::AutomationServer(Application* application)
    : m_application(application)
{
}

AutomationServer::~AutomationServer()
{
    qDeleteAll(m_clients);
}

bool AutomationServer::listen(const QString& name)
{
    m_server = new QLocalServer(this);
    // Only this user may drive the application.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        SystemLog::write(QStringLiteral("automation: cannot listen on %1: %2").arg(name, m_server->errorString()));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &AutomationServer::accept);
    return true;
}

void AutomationServer::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto* client = new Client{socket, {}, false};
        m_clients.append(client);
        connect(socket, &QLocalSocket::readyRead, this, [this, client] { pump(client); });
        connect(socket, &QLocalSocket::disconnected, this, [this, client] {
            m_clients.removeOne(client);
            if (client->socket)
                client->socket->deleteLater();
            // A command still running (a drag, idle) holds the client: it is freed with the server.
            if (!client->busy)
                delete client;
            else
                client->pending.clear();
        });
    }
}

void AutomationServer::pump(Client* client)
{
    if (client->socket) {
        while (client->socket->canReadLine())
            client->pending.enqueue(client->socket->readLine(kMaximumLine).trimmed());
        if (!client->socket->canReadLine() && client->socket->bytesAvailable() > kMaximumLine)
            client->socket->readAll(); // a line without end: dropped
    }
    while (!client->busy && !client->pending.isEmpty()) {
        const QByteArray line = client->pending.dequeue();
        if (!line.isEmpty())
            run(client, line);
    }
}

void AutomationServer::answer(Client* client, QJsonObject reply)
{
    client->busy = false;
    if (client->socket && client->socket->isOpen()) {
        client->socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
        client->socket->flush();
        pump(client);
    } else if (!m_clients.contains(client)) {
        delete client;
    }
}

QJsonObject AutomationServer::describe(const View* view)
{
    const QRectF frame = view->convertRectToView(view->bounds(), nullptr);
    QJsonObject node{
        {QStringLiteral("class"), className(view)},
        {QStringLiteral("tag"), view->tag()},
        {QStringLiteral("frame"), QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()}},
        {QStringLiteral("hidden"), view->isHidden()},
    };
    if (!view->objectName().isEmpty())
        node.insert(QStringLiteral("name"), view->objectName());
    if (const QString text = view->automationText(); !text.isEmpty())
        node.insert(QStringLiteral("text"), text);
    if (const QString image = view->automationImageName(); !image.isEmpty())
        node.insert(QStringLiteral("image"), image);
    if (qobject_cast<const ScrollView*>(view))
        node.insert(QStringLiteral("scrolls"), true);
    if (!view->isHidden()) {
        QJsonArray children;
        for (const View* subview : view->subviews())
            children.append(describe(subview));
        if (!children.isEmpty())
            node.insert(QStringLiteral("children"), children);
    }
    return node;
}

bool AutomationServer::isIdle()
{
    if (Animator::shared().isBusy() || Timer::activeCount() > 0 || WorkerThread::busyCount() > 0)
        return false;
    Window* window = Window::keyWindow();
    return !window || (!window->isTouching() && !anythingMoves(window->rootView()));
}

void AutomationServer::run(Client* client, const QByteArray& line)
{
    client->busy = true;
    const QString text = QString::fromUtf8(line);
    const int space = int(text.indexOf(QLatin1Char(' ')));
    const QString command = space < 0 ? text : text.left(space);
    const QString rest = space < 0 ? QString() : text.mid(space + 1);
    const QStringList args = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Window* window = m_application->window();
    const auto numbers = [&args](int count, bool* ok) {
        QList<double> values;
        *ok = args.size() == count;
        for (int i = 0; *ok && i < count; ++i)
            values.append(args.at(i).toDouble(ok));
        return values;
    };

    if (command == QLatin1String("quit")) {
        answer(client, success());
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    if (command == QLatin1String("background") || command == QLatin1String("foreground")) {
        if (command == QLatin1String("background"))
            m_application->enterBackground();
        else
            m_application->enterForeground();
        return answer(client, success());
    }
    if (command == QLatin1String("open-url")) {
        if (rest.isEmpty())
            return answer(client, failure(QStringLiteral("open-url needs an address")));
        const QUrl url(rest.trimmed());
        if (!Application::isOpenableURL(url))
            return answer(client, failure(QStringLiteral("not an olvy: address")));
        const bool handled = m_application->openURL(url);
        return answer(client, success({{QStringLiteral("handled"), handled}}));
    }
    if (command == QLatin1String("idle"))
        return waitForIdle(client);
    if (!window)
        return answer(client, failure(QStringLiteral("no window")));
    if (command == QLatin1String("tree")) {
        window->layoutIfNeeded();
        const ViewController* screen = shownScreen(window);
        return answer(client, success({{QStringLiteral("tree"), describe(window->rootView())},
            {QStringLiteral("scene"), screen ? screen->sceneIdentifier() : QString()}}));
    }
    if (command == QLatin1String("scenes")) {
        const Storyboard* storyboard = Storyboard::storyboardWithName(m_application->storyboardName());
        return answer(client, success({{QStringLiteral("scenes"),
            QJsonArray::fromStringList(storyboard ? storyboard->screenScenes() : QStringList())}}));
    }
    if (command == QLatin1String("scroll-to-end")) {
        window->layoutIfNeeded();
        scrollToEnd(window->rootView());
        window->layoutIfNeeded();
        return answer(client, success());
    }
    if (command == QLatin1String("tap")) {
        bool ok = false;
        const QList<double> at = numbers(2, &ok);
        if (!ok)
            return answer(client, failure(QStringLiteral("usage: tap X Y")));
        window->dispatchTouch(Touch::Phase::Began, QPointF(at[0], at[1]));
        window->dispatchTouch(Touch::Phase::Ended, QPointF(at[0], at[1]));
        return answer(client, success());
    }
    if (command == QLatin1String("drag")) {
        bool ok = false;
        const QList<double> values = numbers(5, &ok);
        if (!ok || values[4] < 0)
            return answer(client, failure(QStringLiteral("usage: drag X1 Y1 X2 Y2 MS")));
        return drag(client, QPointF(values[0], values[1]), QPointF(values[2], values[3]), int(values[4]));
    }
    if (command == QLatin1String("type")) {
        if (!window->firstResponder())
            return answer(client, failure(QStringLiteral("no text field has the focus")));
        for (const QChar character : rest) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(window, &press);
        }
        return answer(client, success());
    }
    if (command == QLatin1String("scan")) {
        if (rest.isEmpty())
            return answer(client, failure(QStringLiteral("scan needs a code")));
        // Stamped as a scanner types, whatever the time the events take here.
        auto stamp = ulong(QDateTime::currentMSecsSinceEpoch());
        const auto press = [window, &stamp](int key, const QString& text) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
            event.setTimestamp(stamp += 5);
            QCoreApplication::sendEvent(window, &event);
        };
        for (const QChar character : rest)
            press(0, QString(character));
        press(Qt::Key_Return, QStringLiteral("\r"));
        return answer(client, success());
    }
    if (command == QLatin1String("key")) {
        const QString name = rest.trimmed().toLower();
        const int key = name == QLatin1String("backspace") ? Qt::Key_Backspace
            : name == QLatin1String("return")              ? Qt::Key_Return
                                                           : 0;
        if (!key)
            return answer(client, failure(QStringLiteral("unknown key")));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        return answer(client, success());
    }
    if (command == QLatin1String("screenshot")) {
        if (rest.isEmpty())
            return answer(client, failure(QStringLiteral("screenshot needs a file")));
        if (!window->renderCanvas(1).save(rest, "PNG"))
            return answer(client, failure(QStringLiteral("cannot write %1").arg(rest)));
        return answer(client, success({{QStringLiteral("file"), rest}}));
    }
    answer(client, failure(QStringLiteral("unknown command: %1").arg(command)));
}

void AutomationServer::drag(Client* client, QPointF from, QPointF to, int milliseconds)
{
    Window* window = m_application->window();
    window->dispatchTouch(Touch::Phase::Began, from);
    auto* clock = new QElapsedTimer;
    clock->start();
    auto* timer = new QTimer(this);
    timer->setInterval(Animator::kFrameMilliseconds);
    connect(timer, &QTimer::timeout, this, [=, this] {
        const double progress = milliseconds > 0 ? qMin(1.0, clock->elapsed() / double(milliseconds)) : 1.0;
        Window* current = m_application->window();
        if (current)
            current->dispatchTouch(Touch::Phase::Moved, from + (to - from) * progress);
        if (progress < 1)
            return;
        if (current)
            current->dispatchTouch(Touch::Phase::Ended, to);
        timer->stop();
        timer->deleteLater();
        delete clock;
        answer(client, success());
    });
    timer->start();
}

void AutomationServer::waitForIdle(Client* client)
{
    auto* clock = new QElapsedTimer;
    clock->start();
    auto* timer = new QTimer(this);
    timer->setInterval(kPollMs);
    // Idle twice in a row, so work queued by the last step has had its turn.
    auto calm = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, this, [=, this] {
        if (Window* window = m_application->window())
            window->layoutIfNeeded();
        *calm = isIdle() ? *calm + 1 : 0;
        const bool timedOut = clock->elapsed() > kIdleTimeoutMs;
        if (*calm < 2 && !timedOut)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        answer(client, timedOut ? failure(QStringLiteral("still busy")) : success());
    });
    timer->start();
}

} // namespace olvy
