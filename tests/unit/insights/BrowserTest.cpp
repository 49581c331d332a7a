#include "HeadlessBrowser.h"
#include "InsightsProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace olvy::test {
namespace {

// The rows of the table in section `id` as the browser renders them, cells joined by "|".
QString rowsScript(const char* id)
{
    return QStringLiteral("[...document.querySelectorAll('#%1 tbody tr')].map(r => [...r.cells].map(c => c.textContent.trim())"
                          ".filter(t => t !== '').join('|'))")
        .arg(QLatin1String(id));
}

QStringList texts(const QJsonValue& value)
{
    QStringList list;
    for (const auto& each : value.toArray())
        list.append(each.toString());
    return list;
}

// A made-up month of eight kiosks for realistic pages, and one test shop's own batch through the
// collector with counts of its own: yesterday, three asks for an unstocked fragrance, two
// searches that found nothing, and its screens.
void fill(InsightsProcess& server, const QString& database)
{
    ASSERT_EQ(InsightsProcess::run({QStringLiteral("synth"), QStringLiteral("--hits"), QStringLiteral("30000"), QStringLiteral("--kiosks"),
                                    QStringLiteral("8"), QStringLiteral("--stores"), QStringLiteral("3"), QStringLiteral("--days"),
                                    QStringLiteral("28"), QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--database"), database},
                                   {}),
              0);
    const QString yesterday = QDateTime::currentDateTimeUtc().addDays(-1).toString(QStringLiteral("yyyy-MM-ddT10:00:00.000Z"));
    QJsonArray hits;
    const auto add = [&](const char* type, const char* screen, const char* action, const char* label) {
        QJsonObject hit{{"id", hits.size() + 1}, {"time", yesterday}, {"type", type}, {"screen_name", screen}, {"language", "fr"}};
        if (action) {
            hit.insert("category", "ui_action");
            hit.insert("action", action);
            hit.insert("label", label);
        }
        hits.append(hit);
    };
    for (const char* screen : {"Intro", "Home", "Direct Search", "Not Stocked"})
        add("screenview", screen, nullptr, nullptr);
    for (int i = 0; i < 3; ++i)
        add("event", "Not Stocked", "out_of_stock", "Zeste Témoin");
    for (int i = 0; i < 2; ++i)
        add("event", "Direct Search", "search_no_match", "BERGAMOTE VERTE");
    const QJsonObject batch{{"installation_id", "test-kiosk"}, {"dropped_hits", 4}, {"backlog", 12}, {"device_name", "Test till"},
                            {"store", "TEST"}, {"app_version", "0.1"}, {"catalogue_last_update", "2026-10-01T06:00:00Z"}, {"hits", hits}};
    const httplib::Result answer = server.client().Post("/collect", {{"Authorization", std::string("Bearer ") + InsightsProcess::kIngestToken}},
                                                        QJsonDocument(batch).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    ASSERT_TRUE(answer && answer->status == 200);
}

TEST(BrowserTest, EachPageShowsItsNumbersInARealBrowserAfterASignIn)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("insights.sqlite"));
    ASSERT_EQ(InsightsProcess::run({QStringLiteral("migrate"), QStringLiteral("--database"), database}, {}), 0);
    InsightsProcess server(database);
    ASSERT_TRUE(server.isRunning()) << server.log().toStdString();
    fill(server, database);
    HeadlessBrowser browser;
    ASSERT_TRUE(browser.isReady()) << browser.problem().toStdString();

    // A page asked for without a session leads to the sign-in, which leads back to it.
    ASSERT_TRUE(browser.open(server.baseUrl() + QStringLiteral("/journeys?store=TEST"))) << browser.problem().toStdString();
    EXPECT_TRUE(browser.location().startsWith(server.baseUrl() + QStringLiteral("/login?next="))) << browser.location().toStdString();
    browser.evaluate(QStringLiteral("document.querySelector('[name=name]').value = '%1';"
                                    "document.querySelector('[name=password]').value = '%2';"
                                    "document.querySelector('form').submit()")
                         .arg(QLatin1String(InsightsProcess::kUser), QLatin1String(InsightsProcess::kPassword)));
    ASSERT_TRUE(browser.waitForLoad()) << browser.problem().toStdString();
    EXPECT_EQ(browser.location(), server.baseUrl() + QStringLiteral("/journeys?store=TEST"));
    EXPECT_EQ(texts(browser.evaluate(rowsScript("roads"))), QStringList{QStringLiteral("Direct Search|1|100.0")});
    EXPECT_EQ(texts(browser.evaluate(rowsScript("languages"))), QStringList{QStringLiteral("fr|4")});

    ASSERT_TRUE(browser.open(server.baseUrl() + QStringLiteral("/demand?store=TEST&lang=fr")));
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.querySelector('#out_of_stock h2').firstChild.textContent")).toString(),
              QStringLiteral("Demandés, non référencés"));
    EXPECT_EQ(texts(browser.evaluate(rowsScript("out_of_stock"))), QStringList{QStringLiteral("Zeste Témoin|3|1|1")});
    EXPECT_EQ(texts(browser.evaluate(rowsScript("unmatched_searches"))), QStringList{QStringLiteral("BERGAMOTE VERTE|2|1")});
    // The chart is drawn in the page itself.
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.querySelectorAll('#out_of_stock svg rect').length")).toInt(), 1);

    ASSERT_TRUE(browser.open(server.baseUrl() + QStringLiteral("/fleet?store=TEST")));
    const QStringList kiosks = texts(browser.evaluate(rowsScript("kiosks")));
    ASSERT_EQ(kiosks.size(), 1);
    EXPECT_TRUE(kiosks[0].startsWith(QStringLiteral("TEST|Test till|test-kiosk|0.1|2026-10-01T06:00:00Z|yes|"))) << kiosks[0].toStdString();
    EXPECT_TRUE(kiosks[0].endsWith(QStringLiteral("|12|4"))) << kiosks[0].toStdString();

    // The whole fleet's pages, for the guide.
    for (const char* page : {"demand", "journeys", "fleet"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(browser.open(server.baseUrl() + QStringLiteral("/%1").arg(QLatin1String(page))));
        EXPECT_GT(browser.evaluate(QStringLiteral("document.querySelectorAll('tbody tr').length")).toInt(), 3);
        const QByteArray png = browser.screenshot();
        ASSERT_TRUE(png.startsWith("\x89PNG")) << browser.problem().toStdString();
        QDir().mkpath(QStringLiteral(OLVY_SCREENSHOT_DIR));
        QFile file(QStringLiteral(OLVY_SCREENSHOT_DIR "/insights-%1-en.png").arg(QLatin1String(page)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
    }
    EXPECT_TRUE(server.stop()) << server.log().toStdString();
}

} // namespace
} // namespace olvy::test
