#include "InsightsProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace olvy::test {
namespace {

const httplib::Headers kIngest = {{"Authorization", std::string("Bearer ") + InsightsProcess::kIngestToken}};
const httplib::Headers kRead = {{"Authorization", std::string("Bearer ") + InsightsProcess::kReadToken}};

QJsonObject hit(int id, const QString& action, const QString& label)
{
    return {{"id", id}, {"time", "2027-01-04T10:00:00.000Z"}, {"type", "event"}, {"tracking_id", "UA-1"}, {"screen_name", "Not Stocked"},
            {"language", "fr"}, {"category", "ui_action"}, {"action", action}, {"label", label}};
}

std::string body(const QJsonArray& hits, const QString& installation = QStringLiteral("kiosk-1"))
{
    const QJsonObject batch{{"installation_id", installation}, {"dropped_hits", 0}, {"device_name", "Till 1"}, {"store", "LYON"},
                            {"app_version", "0.1"}, {"catalogue_last_update", "2027-01-01T06:00:00Z"}, {"hits", hits}};
    return QJsonDocument(batch).toJson(QJsonDocument::Compact).toStdString();
}

// The out-of-stock rows of the demand page over the read token, as "fragrance|asks".
QStringList asks(InsightsProcess& server)
{
    const httplib::Result answer = server.client().Get("/api/demand?from=2027-01-01&to=2027-01-31", kRead);
    if (!answer || answer->status != 200)
        return {QStringLiteral("no answer")};
    QStringList rows;
    const QJsonObject tables = QJsonDocument::fromJson(QByteArray::fromStdString(answer->body)).object().value("tables").toObject();
    for (const auto& row : tables.value("out_of_stock").toObject().value("rows").toArray())
        rows.append(QStringLiteral("%1|%2").arg(row[0].toString()).arg(row[1].toInteger()));
    return rows;
}

TEST(CollectorServerTest, ABatchSentTwiceIsStoredOnce)
{
    InsightsProcess server;
    ASSERT_TRUE(server.isRunning()) << server.log().toStdString();
    const std::string batch = body({hit(1, "out_of_stock", "Ambre Nuit"), hit(2, "out_of_stock", "Ambre Nuit"), hit(3, "out_of_stock", "Iris Pale")});
    httplib::Client client = server.client();
    const httplib::Result first = client.Post("/collect", kIngest, batch, "application/json");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body, "{\"stored\":3,\"repeated\":0}\n");
    // The answer was lost on the way: the kiosk sends the same batch again, then its next one.
    const httplib::Result again = client.Post("/collect", kIngest, batch, "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(again->body, "{\"stored\":0,\"repeated\":3}\n");
    ASSERT_TRUE(client.Post("/collect", kIngest, body({hit(4, "out_of_stock", "Iris Pale")}), "application/json"));
    // Another kiosk's hit 1 is its own.
    ASSERT_TRUE(client.Post("/collect", kIngest, body({hit(1, "out_of_stock", "Iris Pale")}, QStringLiteral("kiosk-2")), "application/json"));
    EXPECT_EQ(asks(server), (QStringList{"Iris Pale|3", "Ambre Nuit|2"}));
    EXPECT_TRUE(server.stop()) << server.log().toStdString();
}

TEST(CollectorServerTest, RefusedBatchesAreAnsweredWithAReasonAndNothingOfThemIsStored)
{
    InsightsProcess server;
    ASSERT_TRUE(server.isRunning()) << server.log().toStdString();
    QJsonArray tooMany;
    for (int i = 1; i <= 1001; ++i)
        tooMany.append(hit(i, "out_of_stock", "Ambre Nuit"));
    QJsonObject badType = hit(2, "out_of_stock", "Ambre Nuit");
    badType["type"] = "pageview";
    QJsonObject manyFields = hit(2, "out_of_stock", "Ambre Nuit");
    QJsonObject fields;
    for (int i = 0; i < 21; ++i)
        fields.insert(QStringLiteral("f%1").arg(i), "x");
    manyFields["fields"] = fields;
    const struct {
        const char* what;
        httplib::Headers headers;
        std::string body;
        int status;
        std::string reason;
    } cases[] = {
        {"no token", {}, body({hit(1, "out_of_stock", "Ambre Nuit")}), 401, "wrong or missing ingest token\n"},
        {"a wrong token", {{"Authorization", "Bearer not-the-token-at-all-00"}}, body({hit(1, "out_of_stock", "Ambre Nuit")}), 401,
         "wrong or missing ingest token\n"},
        {"the read token", kRead, body({hit(1, "out_of_stock", "Ambre Nuit")}), 401, "wrong or missing ingest token\n"},
        {"a body over 1 MiB", kIngest, body({hit(1, "out_of_stock", QString(600000, u'a')), hit(2, "out_of_stock", QString(600000, u'b'))}), 413,
         "the body is larger than 1048576 bytes\n"},
        {"a body over 2 MiB", kIngest, std::string(3 << 20, ' '), 413, "the body is too large\n"},
        {"1001 hits", kIngest, body(tooMany), 413, "more than 1000 hits in one batch\n"},
        {"a long label", kIngest, body({hit(1, "out_of_stock", "Ambre Nuit"), hit(2, "out_of_stock", QString(201, u'x'))}), 400,
         "hit 1: \"label\" is longer than 200 characters\n"},
        {"a bad second hit", kIngest, body({hit(1, "out_of_stock", "Ambre Nuit"), badType}), 400, "hit 1: \"type\" is not screenview, event or exception\n"},
        {"21 fields", kIngest, body({hit(1, "out_of_stock", "Ambre Nuit"), manyFields}), 400, "hit 1: more than 20 fields\n"},
        {"no installation", kIngest, body({hit(1, "out_of_stock", "Ambre Nuit")}, QString()), 400, "\"installation_id\" is missing\n"},
        {"not JSON", kIngest, "{\"hits\": [", 400, "the body is not a JSON object (unterminated array)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const httplib::Result answer = server.client().Post("/collect", c.headers, c.body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, c.reason);
    }
    EXPECT_EQ(asks(server), QStringList());
    const httplib::Result fleet = server.client().Get("/api/fleet", kRead);
    ASSERT_TRUE(fleet);
    EXPECT_NE(fleet->body.find("\"kiosks\":{\"columns\""), std::string::npos);
    EXPECT_NE(fleet->body.find("\"rows\":[]"), std::string::npos) << fleet->body;
    ASSERT_TRUE(server.stop());
    // One line for each refused token, saying from where.
    EXPECT_EQ(server.log().count(QStringLiteral("olvy-insights: collect: refused a batch from 127.0.0.1: wrong or missing ingest token\n")), 3)
        << server.log().toStdString();
}

TEST(CollectorServerTest, PagesNeedASessionAndTheApiASessionOrTheReadToken)
{
    InsightsProcess server;
    ASSERT_TRUE(server.isRunning()) << server.log().toStdString();
    httplib::Client client = server.client();
    for (const char* page : {"/demand", "/journeys?lang=fr", "/fleet"}) {
        SCOPED_TRACE(page);
        const httplib::Result answer = client.Get(page);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 303);
        // (The client hands the address back decoded.)
        EXPECT_EQ(answer->get_header_value("Location"), std::string("/login?next=") + page);
    }
    for (const httplib::Headers& headers : {httplib::Headers{}, kIngest}) {
        const httplib::Result answer = client.Get("/api/journeys", headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401);
    }
    EXPECT_EQ(client.Get("/api/journeys", kRead)->status, 200);
    EXPECT_EQ(client.Get("/api/demand/shares.csv", kRead)->body, "fragrance,emails,prints\r\n");
    EXPECT_EQ(client.Get("/api/demand/nothing.csv", kRead)->status, 404);

    const httplib::Result wrong = client.Post("/login", "name=anna&password=guess&next=/fleet", "application/x-www-form-urlencoded");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    EXPECT_FALSE(wrong->has_header("Set-Cookie"));
    const httplib::Result right = client.Post("/login", "name=anna&password=a+long+enough+password&next=/fleet", "application/x-www-form-urlencoded");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 303);
    EXPECT_EQ(right->get_header_value("Location"), "/fleet");
    const std::string cookie = right->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << cookie;  // plain http here
    const httplib::Headers session = {{"Cookie", cookie.substr(0, cookie.find(';'))}};

    const httplib::Result fleet = client.Get("/fleet?lang=fr", session);
    ASSERT_TRUE(fleet);
    EXPECT_EQ(fleet->status, 200);
    EXPECT_NE(fleet->body.find("<title>Tableau de bord · Bornes</title>"), std::string::npos);
    // Nothing has arrived yet: the page says what to set on the kiosks.
    EXPECT_NE(fleet->body.find("« analytics_endpoint »"), std::string::npos);
    EXPECT_EQ(fleet->body.find("<script"), std::string::npos);
    EXPECT_EQ(fleet->body.find("http"), std::string::npos) << "nothing is fetched from elsewhere";
    EXPECT_EQ(client.Get("/api/fleet", session)->status, 200);
    // A login's "next" never leads off this server.
    EXPECT_EQ(client.Post("/login", "name=anna&password=a+long+enough+password&next=//elsewhere.example/", "application/x-www-form-urlencoded")
                  ->get_header_value("Location"),
              "/demand");

    ASSERT_TRUE(client.Post("/logout", session, "", "application/x-www-form-urlencoded"));
    EXPECT_EQ(client.Get("/demand", session)->status, 303);
    EXPECT_TRUE(server.stop()) << server.log().toStdString();
}

TEST(CollectorServerTest, RepeatedFailedLoginsMakeTheAddressWait)
{
    InsightsProcess server;
    ASSERT_TRUE(server.isRunning()) << server.log().toStdString();
    httplib::Client client = server.client();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(client.Post("/login", "name=anna&password=guess", "application/x-www-form-urlencoded")->status, 401);
    // Even the right password waits now.
    const httplib::Result blocked = client.Post("/login", "name=anna&password=a+long+enough+password", "application/x-www-form-urlencoded");
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->status, 429);
    EXPECT_GT(QByteArray::fromStdString(blocked->get_header_value("Retry-After")).toInt(), 500);
    EXPECT_FALSE(blocked->has_header("Set-Cookie"));
    EXPECT_TRUE(server.stop());
}

TEST(CollectorServerTest, CommandsCheckWhatTheyAreGiven)
{
    QTemporaryDir folder;
    const QString db = folder.filePath(QStringLiteral("i.sqlite"));
    QString output;
    EXPECT_EQ(InsightsProcess::run({QStringLiteral("migrate"), QStringLiteral("--database"), db}, {}, &output), 0);
    EXPECT_EQ(output, QStringLiteral("schema at migration 3\n"));
    EXPECT_EQ(InsightsProcess::run({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("bo"), QStringLiteral("--database"), db}, "short\n", &output), 2);
    EXPECT_TRUE(output.contains(QStringLiteral("needs 8 characters at least"))) << output.toStdString();
    EXPECT_EQ(InsightsProcess::run({QStringLiteral("serve"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--database"), db}, {}, &output), 2);
    EXPECT_TRUE(output.contains(QStringLiteral("--token-file names the kiosks' ingest token"))) << output.toStdString();
    EXPECT_EQ(InsightsProcess::run({QStringLiteral("serve"), QStringLiteral("--listen"), QStringLiteral("nowhere")}, {}, &output), 2);
    EXPECT_EQ(InsightsProcess::run({QStringLiteral("migrate"), QStringLiteral("--database"), folder.filePath(QStringLiteral("no/such/folder/i.sqlite"))}, {}, &output), 1);
}

} // namespace
} // namespace olvy::test
