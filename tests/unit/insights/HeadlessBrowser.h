#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

#include <QMap>

#include <deque>
#include <functional>

namespace olvy::test {

// Debian's Chromium, headless, in a profile of its own, driven over the DevTools protocol: it
// opens pages as a person's browser does (cookies, redirects, forms), and the test reads the
// rendered page and takes screenshots. Needs a running event loop between calls.
class HeadlessBrowser {
public:
    explicit HeadlessBrowser(int width = 1280, int height = 900);
    ~HeadlessBrowser();

    bool isReady() const { return !m_session.isEmpty(); }
    QString problem() const { return m_problem; }

    // Opens `url` and waits for the page (after any redirects) to finish loading.
    bool open(const QString& url);
    // Runs `expression` in the page and returns its value (JSON-able values only). When it makes
    // the page go elsewhere (a form submitted), waitForLoad() waits for the next page.
    QJsonValue evaluate(const QString& expression);
    bool waitForLoad();
    // The address of the page shown.
    QString location();
    // The whole page as PNG, as tall as its content.
    QByteArray screenshot();

private:
    // Sends a command (to the page's session unless `toBrowser`) and waits for its answer.
    QJsonObject call(const QString& method, const QJsonObject& params = {}, bool toBrowser = false);
    bool waitFor(const std::function<bool()>& done, int timeoutMs);

    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_socket;
    std::deque<QJsonObject> m_events;
    QMap<int, QJsonObject> m_answers;
    int m_nextId = 1;
    int m_width;
    QString m_session;
    QString m_problem;
};

} // namespace olvy::test
