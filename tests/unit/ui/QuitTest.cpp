#include "FinderAutomation.h"
#include "HostileServer.h"

#include <QElapsedTimer>

namespace olvy {
namespace {

// Runs of each cell: the full table where the build is optimised, fewer under the sanitizers,
// whose start-up alone takes seconds (OLVY_QUIT_RUNS, set by the build).
constexpr int kRuns = OLVY_QUIT_RUNS;

// The real program quit at a given time after its start, with what a shop has under way then:
// the data check and a bottle picture download on a server that answers a byte at a time, and
// an e-mail to a relay that never greets. Every run ends by itself, with status 0.
class QuitTest : public FinderAutomationTest, public ::testing::WithParamInterface<int> {
protected:
    QuitTest()
    {
        server.on(QStringLiteral("/"), test::HostileServer::drip(200));
        relay.on(QStringLiteral("/"), test::HostileServer::fallSilent({}));
    }
    QList<std::pair<QString, QString>> configurationEntries() const override
    {
        const QString port = relay.baseUrl().section(QLatin1Char(':'), -1);
        return {{QStringLiteral("update_location"), QStringLiteral("<string>%1</string>").arg(server.baseUrl())},
            {QStringLiteral("image_location"), QStringLiteral("<string>%1/images/%@</string>").arg(server.baseUrl())},
            {QStringLiteral("mail_relay_port"), QStringLiteral("<integer>%1</integer>").arg(port)}};
    }
    // Taps the middle of the first node named `name`, without waiting for the screen to settle
    // (a send under way keeps it busy).
    bool tapNamed(const QString& name)
    {
        const QList<QJsonObject> found = nodes(has("name", name));
        if (found.isEmpty())
            return false;
        const QRectF frame = frameOf(found.first());
        return ok(QStringLiteral("tap %1 %2").arg(frame.center().x()).arg(frame.center().y()));
    }

    test::HostileServer server;
    test::HostileServer relay;
};

TEST_P(QuitTest, EndsCleanlyWhateverIsUnderWay)
{
    const int quitAfterMs = GetParam();
    // Each step starts only while there is time left before the quit.
    const std::vector<std::function<bool()>> work{
        [&] { return send(QStringLiteral("open-url olvy:open?code=8710041001110")).value(QStringLiteral("handled")).toBool(); },
        [&] { return ok(QStringLiteral("idle")) && tapNamed(QStringLiteral("shareButton")) && ok(QStringLiteral("idle")); },
        [&] { return tapNamed(QStringLiteral("emailButton")) && ok(QStringLiteral("idle")); },
        [&] { return ok(QStringLiteral("type anna.b@example.com")) && tapNamed(QStringLiteral("mailSend")); },
    };
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(::testing::Message() << "run " << run << ", quit after " << quitAfterMs << " ms");
        if (run > 0)
            launch();
        QElapsedTimer started;
        started.start();
        for (const auto& step : work) {
            if (started.elapsed() >= quitAfterMs)
                break;
            ASSERT_TRUE(step());
        }
        if (const qint64 left = quitAfterMs - started.elapsed(); left > 0)
            QTest::qWait(int(left));
        quit();
    }
    EXPECT_FALSE(server.requestedPaths().isEmpty()) << "the data check reached the server";
}

INSTANTIATE_TEST_SUITE_P(AfterStart, QuitTest, ::testing::Values(0, 50, 300, 2000),
    [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "ms"; });

} // namespace
} // namespace olvy
