#pragma once

#include "Accounts.h"
#include "Collector.h"
#include "Report.h"
#include "SqlConnection.h"

#include <httplib.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace olvy::insights {

struct ServerOptions {
    QByteArray ingestToken;  // the kiosks' "analytics_token"
    QByteArray readToken;    // for scripts reading /api/…; empty: sessions only
    BatchLimits limits;
    int opensAt = 9;
    int closesAt = 19;
    bool secureCookies = false;  // served to browsers over https (by a proxy in front)
};

// The collector and the report on one HTTP server:
//   POST /collect                 a kiosk's batch, with "Authorization: Bearer <ingest token>"
//   GET  /login, POST /login      the account's sign-in; POST /logout
//   GET  /demand, /journeys, /fleet        the report's pages (a session)
//   GET  /api/demand, /api/journeys, /api/fleet        each page as JSON
//   GET  /api/<page>/<table>.csv                        one table as CSV
// The api takes a session or "Authorization: Bearer <read token>"; the ingest token reads
// nothing and the read token stores nothing. Parameters from, to (YYYY-MM-DD) and store.
class InsightsServer {
public:
    InsightsServer(std::unique_ptr<SqlConnection> db, ServerOptions options);

    // Binds `host`:`port` (0 for any free port); the port, or -1.
    int bind(const std::string& host, int port);
    bool listen();
    void stop();

    // One line to the log (standard error).
    static void log(const QString& line);

private:
    void collect(const httplib::Request& request, httplib::Response& response);
    void showLogin(const httplib::Request& request, httplib::Response& response);
    void login(const httplib::Request& request, httplib::Response& response);
    void logout(const httplib::Request& request, httplib::Response& response);
    void page(const httplib::Request& request, httplib::Response& response, const QString& name);
    void api(const httplib::Request& request, httplib::Response& response, const QString& name, const QString& csvTable);

    std::optional<QString> sessionUser(const httplib::Request& request);
    bool mayRead(const httplib::Request& request);
    ReportPage build(const QString& name, const ReportFilter& filter);
    // The from/to/store parameters; a bad day is answered with 400 and nothing.
    static std::optional<ReportFilter> filterOf(const httplib::Request& request, httplib::Response& response);
    static std::optional<ReportFilter> filterOf(const httplib::Request& request, QString* problem);

    std::unique_ptr<SqlConnection> m_db;
    std::mutex m_dbMutex;
    const ServerOptions m_options;
    LoginThrottle m_throttle;
    httplib::Server m_server;
};

} // namespace olvy::insights
