#include "HeadlessBrowser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>

#include <unistd.h>

namespace olvy::test {

namespace {
constexpr int kStartMs = 60000;
constexpr int kLoadMs = 30000;
} // namespace

HeadlessBrowser::HeadlessBrowser(int width, int height)
    : m_width(width)
{
    QStringList arguments{QStringLiteral("--headless=new"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check"), QStringLiteral("--disable-extensions"),
                          QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-dev-shm-usage"),
                          QStringLiteral("--remote-debugging-port=0"), QStringLiteral("--user-data-dir=") + m_profile.path(),
                          QStringLiteral("--window-size=%1,%2").arg(width).arg(height), QStringLiteral("about:blank")};
    // Chromium's sandbox needs an unprivileged user; as root (CI) it runs without it.
    if (geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    m_process.start(QStringLiteral("chromium"), arguments);
    if (!m_process.waitForStarted(kStartMs)) {
        m_problem = QStringLiteral("chromium does not start (scripts/setup.sh installs it): %1").arg(m_process.errorString());
        return;
    }
    static const QRegularExpression listening(QStringLiteral("DevTools listening on (ws://\\S+)"));
    QString address;
    QString output;
    waitFor([&] {
        output += QString::fromUtf8(m_process.readAllStandardError());
        const QRegularExpressionMatch match = listening.match(output);
        if (match.hasMatch())
            address = match.captured(1);
        return !address.isEmpty() || m_process.state() == QProcess::NotRunning;
    }, kStartMs);
    if (address.isEmpty()) {
        m_problem = QStringLiteral("chromium gave no DevTools address: %1").arg(output.right(2000));
        return;
    }
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.contains(QLatin1String("id")))
            m_answers.insert(message.value(QLatin1String("id")).toInt(), message);
        else
            m_events.push_back(message);
    });
    m_socket.open(QUrl(address));
    if (!waitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, kStartMs)) {
        m_problem = QStringLiteral("can't reach chromium's DevTools at %1").arg(address);
        return;
    }
    const QString target = call(QStringLiteral("Target.createTarget"), {{"url", "about:blank"}}, true).value("targetId").toString();
    m_session = call(QStringLiteral("Target.attachToTarget"), {{"targetId", target}, {"flatten", true}}, true).value("sessionId").toString();
    if (m_session.isEmpty()) {
        m_problem = QStringLiteral("chromium opened no page");
        return;
    }
    call(QStringLiteral("Page.enable"));
    call(QStringLiteral("Emulation.setDeviceMetricsOverride"), {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
}

HeadlessBrowser::~HeadlessBrowser()
{
    m_socket.close();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
}

bool HeadlessBrowser::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        if (m_process.state() == QProcess::NotRunning && m_socket.state() != QAbstractSocket::ConnectedState)
            return done();
    }
    return true;
}

QJsonObject HeadlessBrowser::call(const QString& method, const QJsonObject& params, bool toBrowser)
{
    const int id = m_nextId++;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (!toBrowser)
        message.insert(QStringLiteral("sessionId"), m_session);
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    if (!waitFor([&] { return m_answers.contains(id); }, kLoadMs)) {
        m_problem = QStringLiteral("no answer to %1").arg(method);
        return {};
    }
    const QJsonObject answer = m_answers.take(id);
    if (answer.contains(QLatin1String("error")))
        m_problem = QStringLiteral("%1: %2").arg(method, QString::fromUtf8(QJsonDocument(answer.value("error").toObject()).toJson(QJsonDocument::Compact)));
    return answer.value(QLatin1String("result")).toObject();
}

bool HeadlessBrowser::waitForLoad()
{
    return waitFor([this] {
        while (!m_events.empty()) {
            const QJsonObject event = m_events.front();
            m_events.pop_front();
            if (event.value(QLatin1String("method")) == QLatin1String("Page.loadEventFired"))
                return true;
        }
        return false;
    }, kLoadMs);
}

bool HeadlessBrowser::open(const QString& url)
{
    m_events.clear();
    const QJsonObject result = call(QStringLiteral("Page.navigate"), {{"url", url}});
    if (result.contains(QLatin1String("errorText"))) {
        m_problem = result.value(QLatin1String("errorText")).toString();
        return false;
    }
    return waitForLoad();
}

QJsonValue HeadlessBrowser::evaluate(const QString& expression)
{
    m_events.clear();
    const QJsonObject result = call(QStringLiteral("Runtime.evaluate"), {{"expression", expression}, {"returnByValue", true}});
    return result.value(QLatin1String("result")).toObject().value(QLatin1String("value"));
}

QString HeadlessBrowser::location()
{
    return evaluate(QStringLiteral("location.href")).toString();
}

QByteArray HeadlessBrowser::screenshot()
{
    const int height = evaluate(QStringLiteral("document.documentElement.scrollHeight")).toInt(900);
    const QJsonObject clip{{"x", 0}, {"y", 0}, {"width", m_width}, {"height", height}, {"scale", 1}};
    const QJsonObject result = call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}, {"clip", clip}, {"captureBeyondViewport", true}});
    return QByteArray::fromBase64(result.value(QLatin1String("data")).toString().toLatin1());
}

} // namespace olvy::test
