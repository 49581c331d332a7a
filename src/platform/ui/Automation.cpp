/*
 * Listens on a local socket for text commands and plays them against the application's window,
 * answering each with one line of JSON. A connection's lines are queued and run one at a time,
 * because its busy flag stays set from the start of a command until its answer goes out; that
 * answer then starts the next queued line. Most commands answer before their handler returns,
 * while a drag and a wait for idle finish later from a repeating timer. A handler therefore has to
 * reach the answer once on each of its paths, or its connection stays busy and its queue stands
 * still.
 */
#include "platform/ui/Automation.h"

#include "platform/foundation/MainThreadWatch.h"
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

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <typeinfo>

namespace olvy {

namespace {

// Long enough for a sanitizer build on a busy two-core machine; a screen that never settles
// still fails, only later.
constexpr int kIdleTimeoutMs = 45000;
// An idle wait needs two calm polls in a row, so it answers after about 40 ms at the earliest.
constexpr int kPollMs = 20;
// Serves twice: as the longest piece taken by one read, and as the amount of unread input without
// a line end above which the buffer is thrown away.
constexpr int kMaximumLine = 8192;

// The name comes from the object's dynamic type, so a subclass reports its own name even through a
// View pointer. Namespaces are cut off after the last "::": in "olvy::ScrollView" it stands at 4,
// and the text from 6 on is "ScrollView".
QString className(const View* view)
{
    int status = 0;
    // The demangler returns a buffer from malloc, so it has to be released with free and not
    // delete. When demangling fails, the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*view).name(), nullptr, nullptr, &status), std::free);
    QString result = QString::fromLatin1(status == 0 && name ? name.get() : typeid(*view).name());
    const int scope = int(result.lastIndexOf(QLatin1String("::")));
    return scope >= 0 ? result.mid(scope + 2) : result;
}

// Walks the whole tree below the view, hidden views included, and stops at the first thing that
// moves.
bool anythingMoves(const View* view)
{
    if (auto* scroller = qobject_cast<const ScrollView*>(view); scroller && scroller->isScrolling())
        return true;
    // A navigation controller is not a view and does not turn up among the subviews, so it is
    // recognised as the QObject parent of a view. The cast accepts a null parent and yields null.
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
    // Goes down one level at a time, and a presented screen wins over the navigation stack beneath
    // it. With a stack A, B and a sheet C presented by the navigation controller, the result is C;
    // without the sheet it is B. A navigation controller with an empty stack is returned itself,
    // and no root controller gives null.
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
    // A hidden view ends the walk for its whole subtree, so scroll views inside it keep their
    // offsets.
    if (view->isHidden())
        return;
    if (auto* scroller = qobject_cast<ScrollView*>(view)) {
        scroller->stopScrolling();
        // The offset asked for lies far beyond real content; clamping brings it back to the
        // furthest one this scroll view allows, so the content size need not be worked out here.
        scroller->setContentOffset(scroller->clampedOffset(QPointF(1e9, 1e9)));
    }
    for (View* subview : view->subviews())
        scrollToEnd(subview);
}

QJsonObject failure(const QString& error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

// The object is taken by value so that "ok" can be added to a copy; an "ok" already in the extra
// fields is overwritten.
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

// Frees the connection records still in the list. The sockets are children of the local server,
// itself a child of this object, so they go afterwards with the QObject children.
AutomationServer::~AutomationServer()
{
    qDeleteAll(m_clients);
}

bool AutomationServer::listen(const QString& name)
{
    m_server = new QLocalServer(this);
    // Only this user may drive the application.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A process that crashed can leave its socket file behind, and listening on that name would
    // then fail. The removal has to come before the listen call.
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
    // Several connections may be waiting behind one signal, so all of them are taken here.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The record is shared by raw pointer with the socket's handlers and with timers of
        // running commands. It has to outlive a running command, which is why a disconnect deletes
        // it only when it is not busy.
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

// Called both when bytes arrive and after an answer. Input is moved into the queue even while a
// command runs, so a client may send several lines without waiting.
void AutomationServer::pump(Client* client)
{
    if (client->socket) {
        while (client->socket->canReadLine())
            client->pending.enqueue(client->socket->readLine(kMaximumLine).trimmed());
        if (!client->socket->canReadLine() && client->socket->bytesAvailable() > kMaximumLine)
            client->socket->readAll(); // a line without end: dropped
    }
    // A command that answers at once re-enters this method through the answer, and the inner call
    // may drain the queue. Both conditions are therefore tested afresh on each turn.
    while (!client->busy && !client->pending.isEmpty()) {
        const QByteArray line = client->pending.dequeue();
        if (!line.isEmpty())
            run(client, line);
    }
}

void AutomationServer::answer(Client* client, const QJsonObject& reply)
{
    // Cleared before the queue is pumped again; otherwise the loop there would stop at once and
    // the next command would wait for more input.
    client->busy = false;
    if (client->socket && client->socket->isOpen()) {
        // Every answer tells the longest main-thread stall so far, for tests and benchmarks to judge.
        QJsonObject told = reply;
        told.insert(QStringLiteral("worst_stall_ms"), MainThreadWatch::worstStallMs());
        client->socket->write(QJsonDocument(told).toJson(QJsonDocument::Compact) + '\n');
        client->socket->flush();
        pump(client);
    } else if (!m_clients.contains(client)) {
        // The client disconnected while its command ran: the disconnect handler has taken the
        // record off the list and left it to the command, so this is the place that frees it. A
        // record still on the list is left to that handler.
        delete client;
    }
}

QJsonObject AutomationServer::describe(const View* view)
{
    // Converted from the view's own coordinates to the canvas, the space tap and drag use. A frame
    // of [100, 50, 40, 20] can be tapped in its middle with "tap 120 60".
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
    if (const QRectF text = view->automationTextRect(); !text.isNull()) {
        const QRectF shown = view->convertRectToView(text, nullptr);
        node.insert(QStringLiteral("textFrame"), QJsonArray{shown.x(), shown.y(), shown.width(), shown.height()});
    }
    if (const QString image = view->automationImageName(); !image.isEmpty())
        node.insert(QStringLiteral("image"), image);
    if (qobject_cast<const ScrollView*>(view))
        node.insert(QStringLiteral("scrolls"), true);
    if (view->isUserInteractionEnabled() && !view->gestureRecognizers().isEmpty())
        node.insert(QStringLiteral("gestures"), true);
    // A hidden view is listed with its own fields but without its children.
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
    // Work that does not show on the screen is asked about first; the view tree is walked only
    // when none of it is pending. Without a key window, that first check alone decides.
    if (Animator::shared().isBusy() || Timer::activeCount() > 0 || WorkerThread::busyCount() > 0)
        return false;
    Window* window = Window::keyWindow();
    return !window || (!window->isTouching() && !anythingMoves(window->rootView()));
}

// Every command, by its first word: whether it needs the window, and what answers it.
const std::vector<AutomationServer::Command>& AutomationServer::commands()
{
    // Built on the first call and kept. Two names may share a handler, which then tells them apart
    // by the request's command word.
    static const std::vector<Command> table{
        {QStringLiteral("quit"), false, &AutomationServer::quit},
        {QStringLiteral("background"), false, &AutomationServer::changeState},
        {QStringLiteral("foreground"), false, &AutomationServer::changeState},
        {QStringLiteral("open-url"), false, &AutomationServer::openUrl},
        {QStringLiteral("idle"), false, &AutomationServer::idle},
        {QStringLiteral("tree"), true, &AutomationServer::tree},
        {QStringLiteral("scenes"), true, &AutomationServer::scenes},
        {QStringLiteral("scroll-to-end"), true, &AutomationServer::scrollAllToEnd},
        {QStringLiteral("tap"), true, &AutomationServer::tap},
        {QStringLiteral("drag"), true, &AutomationServer::dragCommand},
        {QStringLiteral("type"), true, &AutomationServer::type},
        {QStringLiteral("scan"), true, &AutomationServer::scan},
        {QStringLiteral("key"), true, &AutomationServer::key},
        {QStringLiteral("screenshot"), true, &AutomationServer::screenshot},
        {QStringLiteral("screenshot-at"), true, &AutomationServer::screenshot},
    };
    return table;
}

// Only the first space separates the command, so further spaces survive in the rest, while the
// word list drops empty parts. "drag 1 2  3 4 50" gives the command "drag" and five words despite
// the double space.
AutomationServer::Request AutomationServer::Request::parse(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line);
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    Request request;
    request.command = space < 0 ? text : text.left(space);
    request.rest = space < 0 ? QString() : text.mid(space + 1);
    request.args = request.rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return request;
}

// One word that is not a number voids the whole list, so a handler that gets a value may index up
// to the count without checking.
std::optional<QList<double>> AutomationServer::Request::numbers(int count) const
{
    if (args.size() != count)
        return std::nullopt;
    QList<double> values;
    for (const QString& arg : args) {
        bool ok = false;
        values.append(arg.toDouble(&ok));
        if (!ok)
            return std::nullopt;
    }
    return values;
}

void AutomationServer::run(Client* client, const QByteArray& line)
{
    const MainThreadWatch::Task task("an automation command");
    // Set before the lookup, since the failure answers below go the same way as the handlers' and
    // clear it again.
    client->busy = true;
    const Request request = Request::parse(line);
    const auto& table = commands();
    const auto command = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == request.command; });
    if (command == table.end())
        return answer(client, failure(QStringLiteral("unknown command: %1").arg(request.command)));
    // This check lets the handlers marked in the table use the window without testing it for null.
    if (command->needsWindow && !m_application->window())
        return answer(client, failure(QStringLiteral("no window")));
    (this->*command->handler)(client, request);
}

void AutomationServer::quit(Client* client, const Request&)
{
    answer(client, success());
    // Quitting is put off to the next turn of the event loop, so the reply is written and this
    // handler has returned before the loop ends.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void AutomationServer::changeState(Client* client, const Request& request)
{
    // Asking for the state the application is already in changes nothing and still answers ok.
    if (request.command == QLatin1String("background"))
        m_application->enterBackground();
    else
        m_application->enterForeground();
    answer(client, success());
}

void AutomationServer::openUrl(Client* client, const Request& request)
{
    if (request.rest.isEmpty())
        return answer(client, failure(QStringLiteral("open-url needs an address")));
    const QUrl url(request.rest.trimmed());
    // Tested here although opening tests it again: a refused address then gets an error, while
    // "handled": false is left to mean that the delegate did not take it.
    if (!Application::isOpenableURL(url))
        return answer(client, failure(QStringLiteral("not an olvy: address")));
    const bool handled = m_application->openURL(url);
    answer(client, success({{QStringLiteral("handled"), handled}}));
}

void AutomationServer::idle(Client* client, const Request&)
{
    waitForIdle(client);
}

void AutomationServer::tree(Client* client, const Request&)
{
    Window* window = m_application->window();
    // Pending layout is carried out first, so the frames reported are those of the current
    // content.
    window->layoutIfNeeded();
    const ViewController* screen = shownScreen(window);
    answer(client, success({{QStringLiteral("tree"), describe(window->rootView())},
        {QStringLiteral("scene"), screen ? screen->sceneIdentifier() : QString()}}));
}

void AutomationServer::scenes(Client* client, const Request&)
{
    // An unknown storyboard name answers with an empty list, not an error.
    const Storyboard* storyboard = Storyboard::storyboardWithName(m_application->storyboardName());
    answer(client, success({{QStringLiteral("scenes"),
        QJsonArray::fromStringList(storyboard ? storyboard->screenScenes() : QStringList())}}));
}

void AutomationServer::scrollAllToEnd(Client* client, const Request&)
{
    Window* window = m_application->window();
    // Layout runs before the scroll so that the offsets are clamped against current content sizes,
    // and again afterwards so that the next command finds the views in place.
    window->layoutIfNeeded();
    scrollToEnd(window->rootView());
    window->layoutIfNeeded();
    answer(client, success());
}

void AutomationServer::tap(Client* client, const Request& request)
{
    const std::optional<QList<double>> at = request.numbers(2);
    if (!at)
        return answer(client, failure(QStringLiteral("usage: tap X Y")));
    Window* window = m_application->window();
    // Whether a screen slid or a list scrolled as the finger came down: a test of taps during
    // a slide tells from it that its tap really came then, however loaded the machine.
    window->layoutIfNeeded();
    // Read before the touch is sent, since the touch may itself change what moves.
    const bool moving = anythingMoves(window->rootView());
    window->dispatchTouch(Touch::Phase::Began, QPointF(at->at(0), at->at(1)));
    window->dispatchTouch(Touch::Phase::Ended, QPointF(at->at(0), at->at(1)));
    answer(client, success({{QStringLiteral("moving"), moving}}));
}

void AutomationServer::dragCommand(Client* client, const Request& request)
{
    const std::optional<QList<double>> values = request.numbers(5);
    // A negative duration is refused; a fraction of a millisecond is cut off when the value
    // becomes an int.
    if (!values || values->at(4) < 0)
        return answer(client, failure(QStringLiteral("usage: drag X1 Y1 X2 Y2 MS")));
    drag(client, QPointF(values->at(0), values->at(1)), QPointF(values->at(2), values->at(3)), int(values->at(4)));
}

void AutomationServer::type(Client* client, const Request& request)
{
    Window* window = m_application->window();
    if (!window->firstResponder())
        return answer(client, failure(QStringLiteral("no text field has the focus")));
    // Each character goes out as a key press without a key code, so the receiver has only the
    // event's text to go by.
    for (const QChar character : request.rest) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(window, &press);
    }
    answer(client, success());
}

void AutomationServer::scan(Client* client, const Request& request)
{
    if (request.rest.isEmpty())
        return answer(client, failure(QStringLiteral("scan needs a code")));
    Window* window = m_application->window();
    // Stamped as a scanner types, whatever the time the events take here.
    auto stamp = ulong(QDateTime::currentMSecsSinceEpoch());
    const auto press = [window, &stamp](int key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        event.setTimestamp(stamp += 5);
        QCoreApplication::sendEvent(window, &event);
    };
    for (const QChar character : request.rest)
        press(0, QString(character));
    press(Qt::Key_Return, QStringLiteral("\r"));
    answer(client, success());
}

void AutomationServer::key(Client* client, const Request& request)
{
    // Case and surrounding spaces do not matter, so "key Return" works too. Zero stands for a name
    // that is not known.
    const QString name = request.rest.trimmed().toLower();
    const int key = name == QLatin1String("backspace") ? Qt::Key_Backspace
        : name == QLatin1String("return")              ? Qt::Key_Return
                                                       : 0;
    if (!key)
        return answer(client, failure(QStringLiteral("unknown key")));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(m_application->window(), &press);
    answer(client, success());
}

void AutomationServer::screenshot(Client* client, const Request& request)
{
    // "screenshot-at SCALE FILE": the scale comes first, so the file name may hold spaces.
    qreal scale = 1;
    QString file = request.rest;
    if (request.command == QLatin1String("screenshot-at")) {
        bool ok = false;
        // A missing scale reads as an empty word, fails the conversion and gets the same error as
        // one out of range.
        scale = request.args.value(0).toDouble(&ok);
        if (!ok || scale < 0.25 || scale > 4)
            return answer(client, failure(QStringLiteral("screenshot-at needs a scale from 0.25 to 4")));
        // Takes all that follows the first space: "2 my shot.png" gives "my shot.png".
        file = request.rest.section(QLatin1Char(' '), 1);
    }
    if (file.isEmpty())
        return answer(client, failure(QStringLiteral("screenshot needs a file")));
    // The format is named outright, so the file is a PNG whatever its extension.
    if (!m_application->window()->renderCanvas(scale).save(file, "PNG"))
        return answer(client, failure(QStringLiteral("cannot write %1").arg(file)));
    answer(client, success({{QStringLiteral("file"), file}}));
}

void AutomationServer::drag(Client* client, QPointF from, QPointF to, int milliseconds)
{
    Window* window = m_application->window();
    window->dispatchTouch(Touch::Phase::Began, from);
    // The clock lives on the heap because the timer's handler uses it long after this method has
    // returned; the last tick frees it.
    auto* clock = new QElapsedTimer;
    clock->start();
    auto* timer = new QTimer(this);
    timer->setInterval(Animator::kFrameMilliseconds);
    connect(timer, &QTimer::timeout, this, [=, this] {
        // Progress follows elapsed time and not the number of ticks, so a late tick jumps ahead
        // instead of lengthening the drag. From (0,0) to (100,0) over 200 ms, a tick at 50 ms
        // moves the finger to (25,0). With 0 ms the first tick goes straight to the end.
        const double progress = milliseconds > 0 ? qMin(1.0, clock->elapsed() / double(milliseconds)) : 1.0;
        // Looked up anew on each tick: with no window the touches are skipped, but the command
        // still runs to its end and answers.
        Window* current = m_application->window();
        if (current)
            current->dispatchTouch(Touch::Phase::Moved, from + (to - from) * progress);
        if (progress < 1)
            return;
        if (current)
            current->dispatchTouch(Touch::Phase::Ended, to);
        timer->stop();
        // The timer is still emitting its signal here, so it may not be deleted directly.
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
        // The time limit takes precedence: a second calm poll that comes after it still answers
        // "still busy".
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
