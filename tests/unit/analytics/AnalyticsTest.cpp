/*
 * Drives the analytics client from recording a hit to its arrival at a test collector. Trackers
 * hand hits to the client, which stores them in an outbox file and uploads them in batches once an
 * endpoint is set; a hit leaves the outbox when the collector accepts it or the outbox limit
 * pushes it out. The tests watch this from outside, through the uploads received, the hits left in
 * the outbox and the captured log. Storing and uploading happen in the background, so such results
 * are awaited with eventually(), while flush() gives a point at which earlier hits are stored.
 */
#include "platform/analytics/Analytics.h"
#include "platform/analytics/UploadBatch.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/UserDefaults.h"

#include "AnalyticsTestSupport.h"
#include "Collector.h"
#include "HostileServer.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>

namespace olvy {
namespace {

using test::Collector;
using test::eventually;
using test::outboxCount;
using test::quickUploads;

// The application object a running kiosk has; the network stack expects one.
class QtApplication : public testing::Environment {
public:
    void SetUp() override { m_application = std::make_unique<QCoreApplication>(m_argc, m_argv); }
    // Destroys the application while the test program is still running, not during the destruction
    // of static objects.
    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    // The 15 letters and the closing zero fill the array exactly. QCoreApplication keeps using
    // argc and argv, so they are members that outlive it.
    char m_name[16] = "analytics_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_application;
};
// googletest takes ownership of the environment and deletes it. Registration happens during static
// initialisation, before the tests are run.
const testing::Environment* const kQtApplication = testing::AddGlobalTestEnvironment(new QtApplication);

QStringList labelsOf(const std::vector<QJsonObject>& hits)
{
    QStringList labels;
    // A hit without a label, such as a screen view, adds an empty string, so positions in the list
    // match those of the hits.
    for (const QJsonObject& hit : hits)
        labels.append(hit.value(QStringLiteral("label")).toString());
    return labels;
}

class AnalyticsTest : public testing::Test {
protected:
    // Declared before `analytics`, because the default outbox path follows the home folder.
    // Destruction runs the other way round, so the client ends while its folder still exists.
    test::TemporaryHome home;
    Analytics analytics{Analytics::defaultOutboxPath()};
};

TEST_F(AnalyticsTest, CreatesEachTrackerOnceAndTheFirstIsTheDefault)
{
    EXPECT_EQ(analytics.defaultTracker(), nullptr);
    Tracker& first = analytics.trackerWithTrackingId(QStringLiteral("UA-1"));
    Tracker& other = analytics.trackerWithTrackingId(QStringLiteral("UA-2"));
    // Asked again after a second tracker was added, so the comparison also shows that earlier
    // references survive the addition.
    EXPECT_EQ(&analytics.trackerWithTrackingId(QStringLiteral("UA-1")), &first);
    EXPECT_NE(&other, &first);
    EXPECT_EQ(analytics.defaultTracker(), &first);
    EXPECT_EQ(first.trackingId(), QStringLiteral("UA-1"));
    first.setScreenName(QStringLiteral("Home"));
    EXPECT_EQ(first.screenName(), QStringLiteral("Home"));
    // The screen name belongs to one tracker; setting it on the first must not reach the other.
    EXPECT_TRUE(other.screenName().isEmpty());
}

TEST_F(AnalyticsTest, ScreenViewsAndEventsArriveWithTheirFields)
{
    Collector collector;
    Tracker& tracker = analytics.trackerWithTrackingId(QStringLiteral("UA-kiosk"));
    tracker.setScreenName(QStringLiteral("Not Stocked"));
    tracker.sendScreenView();
    tracker.sendEvent(QStringLiteral("ui_action"), QStringLiteral("out_of_stock"), QStringLiteral("Angel"));
    tracker.setScreenName(QStringLiteral("Fragrance View"));
    tracker.sendEvent(QStringLiteral("fragrance_viewed"), QStringLiteral("fragrance_viewed"),
                      QStringLiteral("fragrance_viewed"), std::nullopt,
                      {{QStringLiteral("fragrance_name"), QStringLiteral("Angel")},
                       {QStringLiteral("brand_name"), QStringLiteral("Mugler")}});
    // Each hit carries the interface language of its moment.
    UserDefaults::standardUserDefaults().setStringArray({QStringLiteral("fr")}, QStringLiteral("AppleLanguages"));
    tracker.sendEvent(QStringLiteral("ui_action"), QStringLiteral("new_match"), QStringLiteral("Angel"), 4);
    analytics.setUploadPolicy(quickUploads());
    // Sender and policy are set before the endpoint, so the very first upload already carries
    // them.
    analytics.setSender({.deviceName = QStringLiteral("Till 4"), .store = QStringLiteral("PARIS-07"),
        .appVersion = QStringLiteral("2.3"), .catalogueLastUpdate = QStringLiteral("2026-12-01T08:30:00Z")});
    // The spaces around the token are deliberate: the header checked below must hold it trimmed.
    analytics.configure({{QStringLiteral("analytics_endpoint"), collector.url()}, {QStringLiteral("analytics_token"), QStringLiteral(" kiosk-token-1 ")}});

    ASSERT_TRUE(eventually([&] { return collector.acceptedHits().size() == 4; }));
    EXPECT_EQ(collector.uploads().front().authorization, "Bearer kiosk-token-1");
    // Awaited separately, since the collector has a hit before the client has handled the reply
    // and removed it from the outbox.
    ASSERT_TRUE(eventually([&] { return outboxCount(analytics.outboxPath()) == 0; }));
    const QJsonObject body = collector.uploads().front().body;
    EXPECT_EQ(body.value(QStringLiteral("installation_id")).toString(), analytics.installationId());
    EXPECT_FALSE(analytics.installationId().isEmpty());
    // The default of -1 tells a missing field from a real 0.
    EXPECT_EQ(body.value(QStringLiteral("dropped_hits")).toInt(-1), 0);
    // A backlog of 0 in the first upload means that all four hits travelled in it, which is
    // possible because they were recorded before the endpoint was known.
    EXPECT_EQ(body.value(QStringLiteral("backlog")).toInt(-1), 0);
    EXPECT_EQ(body.value("device_name"), "Till 4");
    EXPECT_EQ(body.value("store"), "PARIS-07");
    EXPECT_EQ(body.value("app_version"), "2.3");
    EXPECT_EQ(body.value("catalogue_last_update"), "2026-12-01T08:30:00Z");

    const std::vector<QJsonObject> hits = collector.acceptedHits();
    for (const QJsonObject& hit : hits) {
        EXPECT_EQ(hit.value(QStringLiteral("tracking_id")).toString(), QStringLiteral("UA-kiosk"));
        EXPECT_TRUE(QDateTime::fromString(hit.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).isValid());
    }
    // Id and time cannot be foreseen and are taken from the hit itself. Comparing whole objects
    // also shows that a screen view carries no further fields.
    EXPECT_EQ(hits[0], (QJsonObject{{"id", hits[0]["id"]}, {"time", hits[0]["time"]}, {"tracking_id", "UA-kiosk"},
                                    {"type", "screenview"}, {"screen_name", "Not Stocked"}, {"language", "en"}}));
    EXPECT_EQ(hits[1].value("type"), "event");
    EXPECT_EQ(hits[1].value("category"), "ui_action");
    EXPECT_EQ(hits[1].value("action"), "out_of_stock");
    EXPECT_EQ(hits[1].value("label"), "Angel");
    // An event without a value omits the key altogether, so it cannot be mistaken for an event
    // with the value 0.
    EXPECT_FALSE(hits[1].contains("value"));
    EXPECT_FALSE(hits[1].contains("fields"));
    EXPECT_EQ(hits[2].value("screen_name"), "Fragrance View");
    EXPECT_EQ(hits[2].value("action"), "fragrance_viewed");
    EXPECT_EQ(hits[2].value("fields"), (QJsonObject{{"fragrance_name", "Angel"}, {"brand_name", "Mugler"}}));
    EXPECT_EQ(hits[3].value("value").toInteger(), 4);
    // The language changed between the third and the fourth event call's hits, so a client that
    // read it at upload time would report "fr" for both.
    EXPECT_EQ(hits[2].value("language"), "en");
    EXPECT_EQ(hits[3].value("language"), "fr");
    // Ids grow in the order of recording.
    EXPECT_LT(hits[0]["id"].toInteger(), hits[3]["id"].toInteger());
}

// A collector that fails keeps every hit in the outbox; once it accepts, each hit arrives
// exactly once, batch by batch, and the outbox is empty.
TEST_F(AnalyticsTest, FailedUploadsKeepHitsUntilAcceptedExactlyOnce)
{
    // Server errors, a missing page and a redirect must all count as refusals; treating the 301 as
    // success would lose the hits.
    for (const int failure : {500, 503, 404, 301}) {
        SCOPED_TRACE(failure);
        // A folder for each round keeps the outbox of one failure status from feeding the next.
        test::TemporaryHome ownHome;
        Analytics client(Analytics::defaultOutboxPath());
        // Three refusals, then acceptance. The final 200 has to serve the later uploads too, as
        // three batches must get through.
        Collector collector({failure, failure, failure, 200});
        Tracker& tracker = client.trackerWithTrackingId(QStringLiteral("UA-retry"));
        QStringList sent;
        for (int i = 0; i < 5; ++i) {
            sent.append(QStringLiteral("Fragrance %1").arg(i));
            tracker.sendEvent(QStringLiteral("ui_action"), QStringLiteral("out_of_stock"), sent.last());
        }
        // All five hits are stored before uploads can start; otherwise the first batch might hold
        // one hit and the backlog numbers below would vary.
        client.flush();
        // Batches of two split five hits into 2, 2 and 1.
        client.setUploadPolicy(quickUploads(2));
        client.setEndpoint(collector.url());

        ASSERT_TRUE(eventually([&] { return outboxCount(client.outboxPath()) == 0; }));
        const std::vector<Collector::Upload> uploads = collector.uploads();
        // Fatal, because the checks below index up to uploads[5].
        ASSERT_GE(uploads.size(), 6u);  // three refusals, then three batches
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(uploads[i].authorization, "");  // no token configured, none sent
            EXPECT_EQ(uploads[i].status, failure);
            EXPECT_EQ(uploads[i].body.value("hits").toArray().size(), 2);
        }
        // Equal lists show that no label is lost, repeated or out of order, although the first
        // batch was sent four times.
        EXPECT_EQ(labelsOf(collector.acceptedHits()), sent);
        // Each batch tells how many hits still wait behind it.
        EXPECT_EQ(uploads[3].body.value("backlog").toInt(-1), 3);
        // After the first accepted batch three hits remain; this one takes two of them and leaves
        // one, and the last leaves none.
        EXPECT_EQ(uploads[4].body.value("backlog").toInt(-1), 1);
        EXPECT_EQ(uploads[5].body.value("backlog").toInt(-1), 0);
        QSet<qint64> ids;
        for (const QJsonObject& hit : collector.acceptedHits())
            ids.insert(hit.value("id").toInteger());
        // Five different ids rule out hits that share an id despite having different labels.
        EXPECT_EQ(ids.size(), 5);
    }
}

TEST_F(AnalyticsTest, UnreachableCollectorKeepsHits)
{
    QString closedAddress;
    {
        // Borrows the address of a collector that is gone by the time it is used, so connections
        // find no listener.
        Collector gone;
        closedAddress = gone.url();
    }
    SystemLog::Capture log;
    analytics.trackerWithTrackingId(QStringLiteral("UA-offline")).sendScreenView();
    analytics.setUploadPolicy(quickUploads());
    analytics.setEndpoint(closedAddress);
    ASSERT_TRUE(eventually([&] {
        // Waiting for three failures shows that the client keeps trying, and the count below that
        // repeated tries neither drop nor duplicate the hit.
        return log.lines().filter(QStringLiteral("analytics upload failed")).size() >= 3;
    }));
    EXPECT_EQ(outboxCount(analytics.outboxPath()), 1);
}

TEST_F(AnalyticsTest, AnEndlessReplyIsCutOffAndTheHitsStay)
{
    test::HostileServer server;
    // The reply starts with status 200 but does not finish, so the status alone must not count as
    // acceptance.
    server.on(QStringLiteral("/collect"), test::HostileServer::endless());
    SystemLog::Capture log;
    analytics.trackerWithTrackingId(QStringLiteral("UA-endless")).sendScreenView();
    analytics.setUploadPolicy(quickUploads());
    analytics.setEndpoint(server.baseUrl() + QStringLiteral("/collect"));
    // The next try fails too: cut off the same way or, where the checker slows the network
    // thread behind the pouring peer, ended by the upload's 30 s silence limit.
    ASSERT_TRUE(eventually([&] { return log.lines().filter(QStringLiteral("analytics upload failed")).size() >= 2; },
                           std::chrono::seconds(60)));
    // The log is captured from before the endpoint was set, so its first line belongs to the first
    // try, which has to end by the size limit and not by a timeout.
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("analytics upload failed (the reply is longer than 65536 bytes)")))
        << log.lines().first().toStdString();
    EXPECT_EQ(outboxCount(analytics.outboxPath()), 1);
}

TEST_F(AnalyticsTest, HitsThatCannotBeWrittenOnAFullDiskWaitAndAreStoredLater)
{
    Tracker& tracker = analytics.trackerWithTrackingId(QStringLiteral("UA-full"));
    tracker.sendScreenView();
    // The first hit must be on disk before the limit starts; it is the one the count of 1 below
    // refers to.
    ASSERT_TRUE(eventually([&] { return outboxCount(analytics.outboxPath()) == 1; }));
    {
        SystemLog::Capture log;
        // A limit of 0 bytes leaves no room for a write to any regular file. Declared after the
        // log capture, it is lifted first when the block ends.
        test::FileSizeLimit full(0);
        tracker.sendScreenView();
        ASSERT_TRUE(eventually([&] { return !log.lines().filter(QStringLiteral("could not store")).isEmpty(); }));
        tracker.sendScreenView();
        // The stored hit must remain readable while new ones cannot be written, so the count stays
        // 1 instead of failing.
        ASSERT_TRUE(eventually([&] { return outboxCount(analytics.outboxPath()) == 1 && log.lines().size() >= 2; }));
        // Told once, however many writes fail.
        QStringList lines = log.lines();
        // removeDuplicates() returns how many lines it took out, so 0 means that no message was
        // logged twice.
        EXPECT_EQ(lines.removeDuplicates(), 0) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("could not store")),
                  QStringList{QStringLiteral("analytics outbox: could not store 1 hits; keeping them to try again")});
    }
    tracker.sendScreenView();
    // One hit was stored before the limit, two waited during it and one came after: 4 in all.
    EXPECT_TRUE(eventually([&] { return outboxCount(analytics.outboxPath()) == 4; }));
}

TEST_F(AnalyticsTest, EndpointsOtherThanHttpSwitchUploadsOff)
{
    // Two foreign schemes, a text without a scheme and an http address without a host.
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/collect", "not an address", "http://"}) {
        SCOPED_TRACE(address);
        SystemLog::Capture log;
        analytics.setEndpoint(QString::fromLatin1(address));
        // Checked without waiting, so setEndpoint() has to log the refusal before it returns. A
        // fresh capture in each round keeps an earlier message from passing for this one.
        EXPECT_TRUE(log.contains(QStringLiteral("analytics endpoint is not an http or https address, uploads are off")));
    }
}

// Without an endpoint hits wait in the outbox across restarts, under the same installation.
TEST(AnalyticsRestartTest, HitsAndInstallationSurviveARestart)
{
    test::TemporaryHome home;
    auto analytics = std::make_unique<Analytics>(Analytics::defaultOutboxPath());
    const QString installation = analytics->installationId();
    analytics->trackerWithTrackingId(QStringLiteral("UA-1")).sendScreenView();
    // No flush comes first: destroying the client must itself store the hit. It also ends before
    // its successor opens the same outbox.
    analytics.reset();

    analytics = std::make_unique<Analytics>(Analytics::defaultOutboxPath());
    EXPECT_EQ(analytics->installationId(), installation);
    EXPECT_EQ(outboxCount(analytics->outboxPath()), 1);

    test::TemporaryHome otherKiosk;
    // The second home takes over OLVY_HOME, so this client starts with an empty folder and must
    // make an identity of its own.
    EXPECT_NE(Analytics(Analytics::defaultOutboxPath()).installationId(), installation);
}

TEST_F(AnalyticsTest, FullOutboxDropsTheOldestAndReportsHowMany)
{
    // With a limit of 3, hits 1 to 3 fit, hit 4 pushes out 1 and hit 5 pushes out 2. That leaves
    // 3, 4 and 5, with two dropped.
    analytics.configure({{QStringLiteral("analytics_outbox_limit"), 3}});
    Tracker& tracker = analytics.trackerWithTrackingId(QStringLiteral("UA-cap"));
    for (int i = 1; i <= 5; ++i) {
        tracker.sendEvent(QStringLiteral("ui_action"), QStringLiteral("out_of_stock"), QString::number(i));
        // Flushing after each hit makes every one reach the outbox separately, so the limit is
        // applied step by step and the count below needs no waiting.
        analytics.flush();
    }
    EXPECT_EQ(outboxCount(analytics.outboxPath()), 3);

    Collector collector;
    analytics.setUploadPolicy(quickUploads());
    analytics.setEndpoint(collector.url());
    ASSERT_TRUE(eventually([&] { return outboxCount(analytics.outboxPath()) == 0; }));
    EXPECT_EQ(labelsOf(collector.acceptedHits()), (QStringList{"3", "4", "5"}));
    EXPECT_EQ(collector.uploads().front().body.value("dropped_hits").toInt(), 2);

    // Reported once: the next upload counts from zero again.
    tracker.sendScreenView();
    // Three hits arrived earlier, so the fourth marks the arrival of the new upload and back() is
    // that one.
    ASSERT_TRUE(eventually([&] { return collector.acceptedHits().size() == 4; }));
    EXPECT_EQ(collector.uploads().back().body.value("dropped_hits").toInt(-1), 0);
}

// Qt's warnings while a block runs.
class QtWarnings {
public:
    QtWarnings()
    {
        // Qt takes a plain function as message handler, so the current object is reached through a
        // static pointer and only one may exist at a time. It is set before the handler is
        // installed, or an early message would meet a null pointer.
        s_current = this;
        m_previous = qInstallMessageHandler(&QtWarnings::handle);
    }
    ~QtWarnings()
    {
        // The old handler returns before the pointer is cleared, the reverse of the constructor's
        // order.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    // The message type is ignored, so debug and information messages are collected as well; none
    // is passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        // Messages can come from the client's own threads while the test reads the list.
        std::lock_guard lock(s_current->m_mutex);
        s_current->m_lines.append(message);
    }
    static inline QtWarnings* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// A client that uploads ends on its own thread, timers and network with it, in one step or in
// the two of a shutdown (stop, then join); what was recorded before the stop is in the outbox,
// what comes after is dropped.
TEST(AnalyticsShutdownTest, AnUploadingClientEndsQuietlyKeepingWhatCameBeforeTheStop)
{
    for (const bool inSteps : {false, true}) {
        SCOPED_TRACE(inSteps ? "stop, then join" : "destroyed");
        test::TemporaryHome home;
        // Every upload is refused, so both hits must still be in the outbox at the end and the
        // client stays busy retrying.
        Collector collector({500});
        QtWarnings warnings;
        {
            Analytics client(Analytics::defaultOutboxPath());
            Tracker& tracker = client.trackerWithTrackingId(QStringLiteral("UA-quit"));
            client.setUploadPolicy(quickUploads());
            client.setEndpoint(collector.url());
            tracker.sendEvent(QStringLiteral("ui_action"), QStringLiteral("first"), QString());
            // A second upload proves that the retry timer has already run, so the shutdown meets a
            // client in the middle of its cycle.
            ASSERT_TRUE(eventually([&] { return collector.uploads().size() >= 2; }));
            // Written while the upload timer runs and the next try is due.
            tracker.sendEvent(QStringLiteral("ui_action"), QStringLiteral("second"), QString());
            if (inSteps) {
                client.stopWorkers();
                tracker.sendEvent(QStringLiteral("ui_action"), QStringLiteral("after the stop"), QString());
                // Flushing after the stop must return and not wait for a worker that no longer
                // takes work.
                client.flush();
                client.joinWorkers();
            }
        }
        // Qt prints a warning when, for example, a timer is stopped from a thread other than its
        // own; an empty list shows that the client was taken down on the right one.
        EXPECT_EQ(warnings.lines(), QStringList());
        // "first" and "second" remain in both rounds; a count of 3 would mean that the hit
        // recorded after the stop was stored.
        EXPECT_EQ(outboxCount(Analytics::defaultOutboxPath()), 2);
    }
}

TEST(UploadPolicyTest, RetryDelayDoublesUpToTheLongest)
{
    UploadPolicy policy;
    policy.firstRetry = std::chrono::seconds(30);
    policy.longestRetry = std::chrono::minutes(10);
    // The delay is 30 s * 2^(failures - 1): five failures give 30 * 16 = 480 s, and six would give
    // 960 s but are held at 600 s. The case of 1000 checks that the doubling stops at the limit,
    // as it would otherwise overflow.
    const std::pair<int, std::chrono::seconds> cases[] = {
        {1, std::chrono::seconds(30)}, {2, std::chrono::seconds(60)}, {3, std::chrono::seconds(120)},
        {5, std::chrono::seconds(480)}, {6, std::chrono::seconds(600)}, {1000, std::chrono::seconds(600)},
    };
    for (const auto& [failures, delay] : cases)
        EXPECT_EQ(policy.retryDelay(failures), delay) << failures << " failures";
}

} // namespace
} // namespace olvy
