#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>

#include <optional>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace olvy {

class Application;
class View;

// Drives the running application as a person would, over a local socket: one command per
// line, one JSON object per line in answer ({"ok":true,...} or {"ok":false,"error":...}).
//
//   tree                      the visible views: class, name, tag, frame (canvas points), text, image, hidden,
//                             scrolls (a scroll view), gestures (takes touches through recognisers);
//                             and the scene of the screen shown
//   scenes                    the main storyboard's single-screen scenes
//   scroll-to-end             every shown scroll view moved to the end of its content
//   tap X Y                   a finger down and up at a canvas point
//   drag X1 Y1 X2 Y2 MS       a finger moved from one point to the other over MS milliseconds
//   type TEXT                 keys typed into the focused field
//   key backspace|return
//   scan CODE                 a bar-code scanner's burst: the code's keys and Enter, 5 ms apart
//   screenshot FILE           the canvas as a 1024 x 768 PNG
//   screenshot-at SCALE FILE  the canvas at SCALE pixels per point (2: 2048 x 1536)
//   background | foreground   the window leaves or regains the foreground
//   open-url URL              another program opens an olvy: address
//   idle                      answers once animations, scrolling, timers, touches and worker threads are done
//   quit
class AutomationServer : public QObject {
    Q_OBJECT
public:
    explicit AutomationServer(Application* application);
    ~AutomationServer() override;

    bool listen(const QString& name);

    // The JSON description of a view and its shown subviews.
    static QJsonObject describe(const View* view);
    // True when nothing moves and nothing is waiting to run.
    static bool isIdle();

private:
    struct Client {
        QPointer<QLocalSocket> socket;
        QQueue<QByteArray> pending;
        bool busy = false;
    };

    // One command line: its first word, the text after it and that text's words.
    struct Request {
        QString command;
        QString rest;
        QStringList args;
        static Request parse(const QByteArray& line);
        // The words as `count` numbers, or nothing when there are not exactly that many numbers.
        std::optional<QList<double>> numbers(int count) const;
    };
    using Handler = void (AutomationServer::*)(Client*, const Request&);
    struct Command {
        QString name;
        bool needsWindow;
        Handler handler;
    };
    static const std::vector<Command>& commands();

    void accept();
    void pump(Client* client);
    void run(Client* client, const QByteArray& line);
    // The commands; each answers the client once.
    void quit(Client* client, const Request& request);
    void changeState(Client* client, const Request& request);
    void openUrl(Client* client, const Request& request);
    void idle(Client* client, const Request& request);
    void tree(Client* client, const Request& request);
    void scenes(Client* client, const Request& request);
    void scrollAllToEnd(Client* client, const Request& request);
    void tap(Client* client, const Request& request);
    void dragCommand(Client* client, const Request& request);
    void type(Client* client, const Request& request);
    void scan(Client* client, const Request& request);
    void key(Client* client, const Request& request);
    void screenshot(Client* client, const Request& request);
    void answer(Client* client, const QJsonObject& reply);
    void drag(Client* client, QPointF from, QPointF to, int milliseconds);
    void waitForIdle(Client* client);

    Application* m_application;
    QLocalServer* m_server = nullptr;
    QList<Client*> m_clients;
};

} // namespace olvy
