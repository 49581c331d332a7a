#include "../unit/insights/InsightsProcess.h"
#include "../unit/ui/FinderAutomation.h"

#include <QJsonArray>

namespace olvy {
namespace {

// The real kiosk uploads to the real olvy-insights every two seconds.
class InsightsEndToEndTest : public FinderAutomationTest {
protected:
    QList<std::pair<QString, QString>> configurationEntries() const override
    {
        return {{QStringLiteral("analytics_endpoint"), QStringLiteral("<string>%1/collect</string>").arg(insights.baseUrl())},
                {QStringLiteral("analytics_token"), QStringLiteral("<string>%1</string>").arg(QLatin1String(test::InsightsProcess::kIngestToken))},
                {QStringLiteral("analytics_upload_seconds"), QStringLiteral("<integer>2</integer>")},
                {QStringLiteral("store"), QStringLiteral("<string>E2E-SHOP</string>")}};
    }
    void adjustEnvironment(QProcessEnvironment& environment) const override
    {
        environment.insert(QStringLiteral("OLVY_PRINT_TO_PDF"), home.filePath(QStringLiteral("printed.pdf")));
    }
    // A table of the report over the read token, rows as "cell|cell".
    QStringList table(const char* page, const char* name)
    {
        const httplib::Result answer = insights.client().Get(QStringLiteral("/api/%1?store=E2E-SHOP").arg(QLatin1String(page)).toStdString(),
            {{"Authorization", std::string("Bearer ") + test::InsightsProcess::kReadToken}});
        if (!answer || answer->status != 200)
            return {QStringLiteral("no answer")};
        QStringList rows;
        const QJsonObject tables = QJsonDocument::fromJson(QByteArray::fromStdString(answer->body)).object().value("tables").toObject();
        for (const auto& row : tables.value(QLatin1String(name)).toObject().value("rows").toArray()) {
            QStringList cells;
            for (const auto& cell : row.toArray())
                cells.append(cell.isString() ? cell.toString() : QString::number(cell.toInteger()));
            rows.append(cells.join(u'|'));
        }
        return rows;
    }

    test::InsightsProcess insights;
};

TEST_F(InsightsEndToEndTest, AnUnstockedFragranceAnUnmatchedSearchAndAShareReachTheReport)
{
    ASSERT_TRUE(insights.isRunning()) << insights.log().toStdString();
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("tag", QStringLiteral("101"))));
    ASSERT_TRUE(tap(has("text", QStringLiteral("GET STARTED"))));
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_match"))));
    // A search that finds nothing, left for the home screen.
    ASSERT_TRUE(ok(QStringLiteral("type zzqy")));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("image", QStringLiteral("button_home"))));
    // The sample's Grapefruit Riviera is not stocked.
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_match"))));
    ASSERT_TRUE(ok(QStringLiteral("type grapefruit riv")));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("text", QStringLiteral("Grapefruit Riviera"))));
    ASSERT_FALSE(nodes(has("text", QStringLiteral("NOT AVAILABLE IN THIS STORE"))).isEmpty());
    // A stocked one, printed from its details screen.
    ASSERT_TRUE(send(QStringLiteral("open-url olvy:open?code=8710041001110")).value(QStringLiteral("handled")).toBool() && ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("name", QStringLiteral("shareButton"))));
    ASSERT_TRUE(tap(has("name", QStringLiteral("printButton"))));
    ASSERT_TRUE(tap(has("name", QStringLiteral("printButton"))));

    // Within an upload interval or two the report shows all three.
    QElapsedTimer clock;
    clock.start();
    const QStringList asked{QStringLiteral("Grapefruit Riviera|1|1|1")};
    // (Asking the kiosk in between keeps the automation channel from counting the wait as a stall.)
    while (table("demand", "shares").isEmpty() && clock.elapsed() < 20000 && ok(QStringLiteral("idle")))
        QTest::qWait(100);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(table("demand", "out_of_stock"), asked);
    EXPECT_EQ(table("demand", "unmatched_searches"), QStringList{QStringLiteral("ZZQY|1|1")});
    EXPECT_EQ(table("demand", "shares"), QStringList{QStringLiteral("Blue Hour Regatta|0|1")});
    // The till's code, opened over the home screen, is a road of its own.
    EXPECT_EQ(table("journeys", "roads"), (QStringList{QStringLiteral("Direct Search|2|66.6"), QStringLiteral("Fragrance View|1|33.3")}));
    const QStringList kiosks = table("fleet", "kiosks");
    ASSERT_EQ(kiosks.size(), 1);
    EXPECT_TRUE(kiosks[0].startsWith(QStringLiteral("E2E-SHOP|"))) << kiosks[0].toStdString();
    ASSERT_TRUE(ok(QStringLiteral("quit")));
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(insights.stop()) << insights.log().toStdString();
}

} // namespace
} // namespace olvy
