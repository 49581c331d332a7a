/*
 * Serves the collector and the report over HTTP, with one database connection shared by the
 * handlers. Uploads need the ingest token, pages a session cookie, and the API either the read
 * token or a session. Handlers can run on several threads at once, so each use of m_db holds
 * m_dbMutex; sessionUser and build take it themselves and must be called without it. A report
 * request passes the access check, filterOf and build, then is written as HTML, JSON or CSV. bind
 * has to succeed before listen, which blocks until stop is called from another thread.
 */
#include "InsightsServer.h"

#include "ReportHtml.h"

#include <QDate>
#include <QDateTime>
#include <QUrl>

#include <cstdio>
#include <variant>

namespace olvy::insights {

namespace {

const char* const kSessionCookie = "olvy_insights_session";
constexpr std::chrono::hours kSessionLifetime{12};
constexpr int kReportDays = 28;

QString header(const httplib::Request& request, const char* name)
{
    return QString::fromStdString(request.get_header_value(name));
}

QString parameter(const httplib::Request& request, const char* name)
{
    return QString::fromStdString(request.get_param_value(name));
}

// Empty for no header or another scheme; otherwise the seven characters of "Bearer " are cut off.
// mayRead takes an empty result as no token sent and turns to the cookie.
QByteArray bearerToken(const httplib::Request& request)
{
    const QByteArray value = QByteArray::fromStdString(request.get_header_value("Authorization"));
    return value.startsWith("Bearer ") ? value.mid(7).trimmed() : QByteArray();
}

QString cookie(const httplib::Request& request, const char* name)
{
    // The prefix includes the '=', so a cookie whose name merely begins alike is passed over, and
    // a value holding '=' stays whole. The first match wins.
    const QString prefix = QString::fromLatin1(name) + u'=';
    for (const QString& part : header(request, "Cookie").split(u';')) {
        const QString trimmed = part.trimmed();
        if (trimmed.startsWith(prefix))
            return trimmed.mid(prefix.size());
    }
    return {};
}

void answerText(httplib::Response& response, int status, const QString& text)
{
    response.status = status;
    response.set_content(text.toStdString() + "\n", "text/plain; charset=utf-8");
}

// Only a path of this server: an address elsewhere would make the login a way out to it.
QString localPath(const QString& next)
{
    // Browsers read "//host" as another host and treat a backslash like a slash, so both are
    // turned away. "/fleet?store=A" passes; "//host/fleet" and an empty `next` become "/demand".
    return next.startsWith(u'/') && !next.startsWith(QLatin1String("//")) && !next.contains(u'\\') ? next : QStringLiteral("/demand");
}

} // namespace

InsightsServer::InsightsServer(std::unique_ptr<SqlConnection> db, ServerOptions options)
    : m_db(std::move(db))
    , m_options(std::move(options))
{
    // A body beyond twice the batch limit is cut off by the server itself, still with a reason.
    m_server.set_payload_max_length(size_t(m_options.limits.bodyBytes) * 2);
    // Runs for parseBatch's 413 as well, so it fills in only an empty body and leaves that reason
    // alone. With the default limit of 1 MiB, a 1.5 MiB body reaches parseBatch and one over 2 MiB
    // is answered here.
    m_server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status == 413 && response.body.empty())
            response.set_content("the body is too large\n", "text/plain; charset=utf-8");
    });
    m_server.Post("/collect", [this](const httplib::Request& q, httplib::Response& r) { collect(q, r); });
    m_server.Get("/login", [this](const httplib::Request& q, httplib::Response& r) { showLogin(q, r); });
    m_server.Post("/login", [this](const httplib::Request& q, httplib::Response& r) { login(q, r); });
    m_server.Post("/logout", [this](const httplib::Request& q, httplib::Response& r) { logout(q, r); });
    m_server.Get("/", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/demand", 303); });
    // The pattern admits just these three names. build relies on that, as it takes any name it
    // does not know for demand.
    m_server.Get("/(demand|journeys|fleet)", [this](const httplib::Request& q, httplib::Response& r) {
        page(q, r, QString::fromStdString(q.matches[1]));
    });
    m_server.Get("/api/(demand|journeys|fleet)", [this](const httplib::Request& q, httplib::Response& r) {
        api(q, r, QString::fromStdString(q.matches[1]), {});
    });
    m_server.Get("/api/(demand|journeys|fleet)/([a-z_]+)\\.csv", [this](const httplib::Request& q, httplib::Response& r) {
        api(q, r, QString::fromStdString(q.matches[1]), QString::fromStdString(q.matches[2]));
    });
}

// Port 0 lets the system pick a free port, which the caller learns only from the result. -1 means
// that binding failed.
int InsightsServer::bind(const std::string& host, int port)
{
    return port == 0 ? m_server.bind_to_any_port(host) : (m_server.bind_to_port(host, port) ? port : -1);
}

bool InsightsServer::listen()
{
    return m_server.listen_after_bind();
}

void InsightsServer::stop()
{
    m_server.stop();
}

void InsightsServer::log(const QString& line)
{
    std::fprintf(stderr, "olvy-insights: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

void InsightsServer::collect(const httplib::Request& request, httplib::Response& response)
{
    const QString address = QString::fromStdString(request.remote_addr);
    // Checked before the body is parsed. By sameToken's rule, an empty ingest token in the options
    // refuses every upload.
    if (!Accounts::sameToken(bearerToken(request), m_options.ingestToken)) {
        log(QStringLiteral("collect: refused a batch from %1: wrong or missing ingest token").arg(address));
        answerText(response, 401, QStringLiteral("wrong or missing ingest token"));
        return;
    }
    const std::variant<Batch, Refusal> parsed = parseBatch(QByteArray::fromStdString(request.body), m_options.limits);
    if (const auto* refusal = std::get_if<Refusal>(&parsed)) {
        log(QStringLiteral("collect: refused a batch from %1 (HTTP %2): %3").arg(address).arg(refusal->status).arg(refusal->reason));
        answerText(response, refusal->status, refusal->reason);
        return;
    }
    const Batch& batch = std::get<Batch>(parsed);
    QString error;
    std::optional<StoreOutcome> outcome;
    {
        // Held for the storing only; the body is parsed before, so a large one keeps nobody
        // waiting for the database meanwhile.
        std::lock_guard lock(m_dbMutex);
        outcome = storeBatch(*m_db, batch, QDateTime::currentMSecsSinceEpoch(), &error);
    }
    if (!outcome) {
        // The kiosk keeps its hits and sends them again later.
        log(QStringLiteral("collect: could not store a batch of %1 hits from %2: %3").arg(batch.hits.size()).arg(batch.installationId, error));
        answerText(response, 503, QStringLiteral("the batch could not be stored; send it again later"));
        return;
    }
    response.status = 200;
    response.set_content(QStringLiteral("{\"stored\":%1,\"repeated\":%2}\n").arg(outcome->stored).arg(outcome->repeated).toStdString(), "application/json");
}

void InsightsServer::showLogin(const httplib::Request& request, httplib::Response& response)
{
    const QString language = reportLanguage(parameter(request, "lang"), header(request, "Accept-Language"));
    response.set_content(loginPageHtml(language, localPath(parameter(request, "next")), {}).toStdString(), "text/html; charset=utf-8");
}

void InsightsServer::login(const httplib::Request& request, httplib::Response& response)
{
    const QString language = reportLanguage(parameter(request, "lang"), header(request, "Accept-Language"));
    const QString next = localPath(parameter(request, "next"));
    const QString address = QString::fromStdString(request.remote_addr);
    const QString name = parameter(request, "name");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Asked before checkLogin, so an address that must wait costs no password hash. `now` is taken
    // once and serves the throttle and the session alike.
    const std::chrono::seconds wait = m_throttle.wait(address, now);
    if (wait.count() > 0) {
        log(QStringLiteral("login: %1 must wait %2 s after too many failed sign-ins").arg(address).arg(wait.count()));
        response.status = 429;
        response.set_header("Retry-After", std::to_string(wait.count()));
        response.set_content(loginPageHtml(language, next, reportText(language, "login_throttled")).toStdString(), "text/html; charset=utf-8");
        return;
    }
    // Stays empty for an unknown name, a wrong password or a session that could not be opened; all
    // three get the same 401 and count as a failure of the address.
    QString token;
    {
        std::lock_guard lock(m_dbMutex);
        if (Accounts::checkLogin(*m_db, name, QByteArray::fromStdString(request.get_param_value("password"))))
            token = Accounts::openSession(*m_db, name, kSessionLifetime, now);
    }
    if (token.isEmpty()) {
        m_throttle.failed(address, now);
        log(QStringLiteral("login: failed sign-in from %1").arg(address));
        response.status = 401;
        response.set_content(loginPageHtml(language, next, reportText(language, "login_failed")).toStdString(), "text/html; charset=utf-8");
        return;
    }
    m_throttle.succeeded(address);
    log(QStringLiteral("login: %1 signed in from %2").arg(name, address));
    // Max-Age is the session's own lifetime, 12 hours or 43200 seconds, so cookie and session run
    // out together. HttpOnly hides the token from scripts, and SameSite=Strict keeps it off
    // requests coming from other sites. Secure is an option because a browser does not normally
    // send such a cookie over plain HTTP.
    const std::string attributes = std::string("; Path=/; HttpOnly; SameSite=Strict; Max-Age=")
        + std::to_string(std::chrono::seconds(kSessionLifetime).count()) + (m_options.secureCookies ? "; Secure" : "");
    response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + token.toStdString() + attributes);
    response.set_redirect(next.toStdString(), 303);
}

void InsightsServer::logout(const httplib::Request& request, httplib::Response& response)
{
    {
        std::lock_guard lock(m_dbMutex);
        Accounts::closeSession(*m_db, cookie(request, kSessionCookie));
    }
    // Max-Age=0 deletes the cookie. The path has to match the one set in login, or the browser
    // keeps the old cookie.
    response.set_header("Set-Cookie", std::string(kSessionCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
    response.set_redirect("/login", 303);
}

std::optional<QString> InsightsServer::sessionUser(const httplib::Request& request)
{
    const QString token = cookie(request, kSessionCookie);
    if (token.isEmpty())
        return std::nullopt;
    std::lock_guard lock(m_dbMutex);
    return Accounts::sessionUser(*m_db, token, QDateTime::currentMSecsSinceEpoch());
}

bool InsightsServer::mayRead(const httplib::Request& request)
{
    const QByteArray bearer = bearerToken(request);
    // A bearer token decides alone: a wrong one is refused even when a valid session cookie comes
    // with it.
    if (!bearer.isEmpty())
        return Accounts::sameToken(bearer, m_options.readToken);
    return sessionUser(request).has_value();
}

// Has already answered 400 when it returns nothing, so the caller only has to return.
std::optional<ReportFilter> InsightsServer::filterOf(const httplib::Request& request, httplib::Response& response)
{
    QString problem;
    std::optional<ReportFilter> filter = filterOf(request, &problem);
    if (!filter)
        answerText(response, 400, problem);
    return filter;
}

std::optional<ReportFilter> InsightsServer::filterOf(const httplib::Request& request, QString* problem)
{
    const QDate today = QDateTime::currentDateTimeUtc().date();
    // An empty or missing parameter gives the fallback; an impossible day such as 2024-02-30 gives
    // nothing and sets `problem`.
    const auto day = [&](const char* name, const QDate& fallback) -> std::optional<QString> {
        const QString given = parameter(request, name);
        if (given.isEmpty())
            return fallback.toString(Qt::ISODate);
        const QDate date = QDate::fromString(given, Qt::ISODate);
        if (!date.isValid()) {
            *problem = QStringLiteral("\"%1\" is not a day (YYYY-MM-DD): %2").arg(QLatin1String(name), given.left(40));
            return std::nullopt;
        }
        return date.toString(Qt::ISODate);
    };
    // Both ends count, hence 1 - 28 = -27: on 2024-03-28 the default starts at 2024-03-01, which
    // makes 28 days.
    const std::optional<QString> from = day("from", today.addDays(1 - kReportDays));
    // `to` is read only after a good `from`, so `problem` names the first bad day and is not
    // overwritten.
    const std::optional<QString> to = from ? day("to", today) : std::nullopt;
    if (!from || !to)
        return std::nullopt;
    return ReportFilter{*from, *to, parameter(request, "store").left(200)};
}

ReportPage InsightsServer::build(const QString& name, const ReportFilter& filter)
{
    // Held for the whole build, so no upload handled by this server changes the data between the
    // queries of one page.
    std::lock_guard lock(m_dbMutex);
    if (name == QLatin1String("journeys"))
        return journeysPage(*m_db, filter);
    if (name == QLatin1String("fleet"))
        return fleetPage(*m_db, filter, {QDateTime::currentMSecsSinceEpoch(), m_options.opensAt, m_options.closesAt, QTimeZone::systemTimeZone()});
    return demandPage(*m_db, filter);
}

void InsightsServer::page(const httplib::Request& request, httplib::Response& response, const QString& name)
{
    const std::optional<QString> user = sessionUser(request);
    if (!user) {
        // The target is encoded whole; otherwise the & in "/fleet?store=A&lang=fr" would end
        // `next` early and the language would be lost. login passes it through localPath before
        // using it.
        response.set_redirect("/login?next=" + QUrl::toPercentEncoding(QString::fromStdString(request.target)).toStdString(), 303);
        return;
    }
    const std::optional<ReportFilter> filter = filterOf(request, response);
    if (!filter)
        return;
    PageContext context;
    context.language = reportLanguage(parameter(request, "lang"), header(request, "Accept-Language"));
    context.user = *user;
    {
        // The block ends before build, which locks m_dbMutex itself; still holding it there would
        // deadlock on a non-recursive mutex.
        std::lock_guard lock(m_dbMutex);
        for (const SqlRow& row : m_db->rows(QStringLiteral("SELECT DISTINCT store FROM kiosks WHERE store <> '' ORDER BY store")))
            context.stores.append(textOf(row[0]));
        // Asked apart from the stores, as a kiosk with an empty store is missing from that list.
        context.anyKiosk = !m_db->rows(QStringLiteral("SELECT 1 FROM kiosks LIMIT 1")).empty();
    }
    const ReportPage report = build(name, *filter);
    // The page may load nothing but inline styles and data: images, and may send forms only to
    // this server. A script or an outside style sheet added to the HTML would be blocked until
    // this line allows it.
    response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src data:; form-action 'self'");
    response.set_content(reportPageHtml(report, *filter, context).toStdString(), "text/html; charset=utf-8");
}

void InsightsServer::api(const httplib::Request& request, httplib::Response& response, const QString& name, const QString& csvTable)
{
    if (!mayRead(request)) {
        response.status = 401;
        response.set_content("{\"error\":\"sign in or send the read token\"}\n", "application/json");
        return;
    }
    const std::optional<ReportFilter> filter = filterOf(request, response);
    if (!filter)
        return;
    const ReportPage report = build(name, *filter);
    if (csvTable.isEmpty()) {
        response.set_content(pageJson(report, *filter).toStdString(), "application/json");
        return;
    }
    // The route lets through any name of the right form, so one that the page lacks is noticed
    // only here, after the page was built.
    const ReportTable* table = report.table(csvTable);
    if (!table) {
        answerText(response, 404, QStringLiteral("no table %1 on the %2 page").arg(csvTable, name));
        return;
    }
    response.set_header("Content-Disposition", QStringLiteral("attachment; filename=\"%1-%2.csv\"").arg(name, csvTable).toStdString());
    response.set_content(tableCsv(*table).toStdString(), "text/csv; charset=utf-8");
}

} // namespace olvy::insights
