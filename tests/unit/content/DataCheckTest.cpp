/*
 * Runs the catalogue update from end to end against a local server: the request's address, the
 * download, the checks on what arrived, the swap and the picture scan that follows. The fixture
 * sets up an old bundled catalogue and a newer published one. Launching writes the configuration,
 * creates the delegate and records the working catalogue's bytes, so a server must be running
 * first to supply its base URL. One check then waits for the delegate's outcome count to rise and
 * for the background work to end. The tests judge the result by the files on disk, the fragrance
 * names read back, the log lines and the requests the server saw.
 */
#include "app/OlvyAppDelegate.h"
#include "content/ImageManager.h"
#include "content/UpdateAddress.h"
#include "data/DataUpdateManager.h"
#include "data/FragranceManager.h"
#include "platform/foundation/FileSignature.h"
#include "platform/foundation/FileSystem.h"

#include "ContentFixture.h"
#include "HostileServer.h"

#include <QRegularExpression>

#include <QTimeZone>

#include <ctime>

using namespace olvy;

namespace {

// Runs a test in a time zone far from UTC, so a slip between UTC and local time shows.
class LocalTimeZone {
public:
    // The old value is read in the initializer, before the body overwrites it. Two of these may
    // overlap in one scope: they are destroyed in reverse order, so the inner one puts back the
    // outer zone and the outer one the original.
    explicit LocalTimeZone(const char* zone)
        : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it read earlier, and tzset makes it read TZ again.
        tzset();
    }
    ~LocalTimeZone()
    {
        // qgetenv returns an empty array both for an unset and for an empty variable, so either
        // one ends up unset here.
        if (m_previous.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_previous);
        tzset();
    }

private:
    QByteArray m_previous;
};

// 2024-03-05 09:07 in Tokyo (UTC+9).
const QDateTime kMarch5 = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 41), QTimeZone("Asia/Tokyo"));

// Asks a newly made FragranceManager on each call and joins the names in the order it returns
// them. A fragrance without a name still takes its place as an empty string, so it would show as a
// stray comma instead of vanishing.
QString fragranceNames()
{
    QStringList names;
    for (const Fragrance& fragrance : FragranceManager().allFragrancesForLanguage(QStringLiteral("en")))
        names.append(fragrance.name.value_or(QString()));
    return names.join(QLatin1Char(','));
}

// The application's delegate, counting the outcomes it is told of.
class ObservedDelegate : public OlvyAppDelegate {
public:
    void downloadSucceded(DownloadAgent& agent) override
    {
        // The base class handles the outcome before the count rises, so a test that sees the new
        // count knows this handler has already returned.
        OlvyAppDelegate::downloadSucceded(agent);
        ++succeeded;
    }
    void downloadFailed(DownloadAgent& agent) override
    {
        OlvyAppDelegate::downloadFailed(agent);
        ++failed;
    }
    int outcomes() const { return succeeded + failed; }

    // Counts transfers that ended well, not catalogues installed: one whose content is then
    // rejected still adds one here.
    std::atomic<int> succeeded = 0;
    int failed = 0;
};

// The shared fixture. Each test may replace the bundled or published catalogue before launching,
// then starts a server and calls launch and check.
class DataCheckTest : public test::ContentTest {
public:
    void SetUp() override
    {
        ContentTest::SetUp();
        // The bundled catalogue lacks its picture "old_medium.jpg": every image scan asks for it.
        test::createCatalogue(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")),
                              test::updateRow(kMarch5.toSecsSinceEpoch())
                                  + test::fragranceRow(1, QStringLiteral("Old"), QString(), QStringLiteral("old_medium.jpg")));
        // The published catalogue is dated 01:07:41 UTC, an hour after the bundled 00:07:41, which
        // is what makes it newer. Tests that want "nothing newer" publish one again with the
        // bundled date.
        publishCatalogue(QStringLiteral("catalogue.sqlite"),
                         test::updateRow(kMarch5.toSecsSinceEpoch() + 3600)
                             + test::fragranceRow(1, QStringLiteral("Old"), QString(), QStringLiteral("old_medium.jpg"))
                             + test::fragranceRow(2, QStringLiteral("New"), QStringLiteral("new_large.jpg"), QStringLiteral("new_medium.jpg")));
        // The server holds all the pictures both catalogues name, so a picture absent from the
        // cache after a check was not fetched, rather than not available.
        for (const char* name : {"old_medium.jpg", "new_large.jpg", "new_medium.jpg"})
            test::writeFile(serverImage(QString::fromLatin1(name)), test::pictureBytes());
    }

    void TearDown() override
    {
        // The delegate goes first, while the fixture it was launched in still stands.
        delegate.reset();
        ContentTest::TearDown();
    }

    // The configuration must be written before the delegate is launched. A test that launches
    // repeatedly resets the delegate between rounds, because the assignment here would otherwise
    // build the new one before destroying the old.
    void launch(const QString& baseUrl, const QString& extraConfiguration = {}, const QString& appUuid = test::kAppUuid)
    {
        writeConfiguration(baseUrl, extraConfiguration, appUuid);
        delegate = std::make_unique<ObservedDelegate>();
        delegate->didFinishLaunchingWithOptions();
        // Read after the launch, so it is the catalogue as the launch left it; comparing with it
        // later shows whether a check touched the file.
        workingBefore = test::readFile(workingCatalogue());
    }

    // One data check to its end: its outcome, the replacement and every scan it started.
    void check()
    {
        // Taken before the check starts, so an outcome that arrives quickly is not missed and
        // outcomes from earlier checks do not count.
        const int before = delegate->outcomes();
        delegate->performDataCheck();
        ASSERT_TRUE(test::waitUntil([&] { return delegate->outcomes() > before; }));
        settle();
    }

    // The order matters: a scan on a background thread may still be queueing pictures, so asking
    // whether a download is running makes sense only once the threads have ended.
    void settle()
    {
        BackgroundThread::waitForAll();
        EXPECT_TRUE(test::waitUntil([] { return !ImageManager::sharedInstance().isDownloading(); }));
    }

    QString cached(const QString& name) const { return QDir(FileSystem::cachesDirectory()).filePath(name); }
    // Reads the file anew at each call, so it gives the bytes as they are on the server now,
    // including any change a test has made since SetUp.
    QByteArray published() const { return test::readFile(QDir(deploymentFolder()).filePath(QStringLiteral("catalogue.sqlite"))); }

    std::unique_ptr<ObservedDelegate> delegate;
    QByteArray workingBefore;
};

} // namespace

TEST(UpdateAddressTest, CarriesTheLastUpdateToTheMinuteInTheDeviceTimeZone)
{
    LocalTimeZone tokyo("Asia/Tokyo");
    // The same instant is passed once as UTC and once as Tokyo time, and the address must follow
    // the device's zone both times. 09:07:41 in Tokyo is 00:07:41 UTC, hence 09-07 on a Tokyo
    // device and 01-07 on a Paris one, at UTC+1 in March. The seconds are dropped.
    EXPECT_EQ(updateAddress(QStringLiteral("http://updates.example"), QStringLiteral("shop-7"), kMarch5.toUTC()),
              QStringLiteral("http://updates.example/shop-7/2024-03-05-09-07"));
    LocalTimeZone paris("Europe/Paris");
    EXPECT_EQ(updateAddress(QStringLiteral("http://updates.example"), QStringLiteral("shop-7"), kMarch5),
              QStringLiteral("http://updates.example/shop-7/2024-03-05-01-07"));
}

TEST_F(DataCheckTest, AskingWithoutALastUpdateUsesTheCurrentTime)
{
    // Replaces the bundled catalogue from SetUp with one that has no update row, so there is no
    // last update to send.
    test::createCatalogue(QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")), QString());
    test::ContentServerProcess server(serverRoot());
    launch(server.baseUrl());
    const QDateTime before = QDateTime::currentDateTime();
    check();
    const QDateTime after = QDateTime::currentDateTime();
    const QStringList asked = server.requestedPaths(QLatin1Char('/') + test::kAppUuid);
    ASSERT_EQ(asked.size(), 1);
    // The time stamp is the last segment of the path, after the deployment's name.
    const QString stamp = asked.first().section(QLatin1Char('/'), -1);
    // The minute may turn while the check runs: begun at 10:59:59 and ended at 11:00:01, the stamp
    // may rightly be 10-59 or 11-00.
    EXPECT_TRUE(stamp == before.toString(QStringLiteral("yyyy-MM-dd-HH-mm")) || stamp == after.toString(QStringLiteral("yyyy-MM-dd-HH-mm")))
        << stamp.toStdString();
    EXPECT_TRUE(log.contains(server.baseUrl() + asked.first()));
}

TEST_F(DataCheckTest, NothingNewerOrNoSuchDeploymentFailsOnceAndChangesNothing)
{
    // The published catalogue is no newer than the working one: 304. An unknown deployment: 404.
    publishCatalogue(QStringLiteral("catalogue.sqlite"), test::updateRow(kMarch5.toSecsSinceEpoch()));
    const std::pair<QString, QString> cases[] = {
        {test::kAppUuid, QStringLiteral("data check: nothing new (304)")},
        {QStringLiteral("unknown-deployment"), QStringLiteral("data check: the server answered 404")},
    };
    // Each round has its own log capture, server and delegate, so the counts start from zero and
    // the expected figures are the same for both cases.
    for (const auto& [uuid, outcome] : cases) {
        SCOPED_TRACE(uuid.toStdString());
        SystemLog::Capture checkLog;
        test::ContentServerProcess server(serverRoot());
        launch(server.baseUrl(), {}, uuid);
        check();
        // The condition is never true, so this waits the full 100 ms and gives a wrongly repeated
        // outcome time to show in the counts below.
        test::waitUntil([] { return false; }, 100);
        EXPECT_EQ(delegate->failed, 1);
        EXPECT_EQ(delegate->succeeded, 0);
        EXPECT_EQ(checkLog.lines().count(QStringLiteral("we failed, but we don't really care... much")), 1);
        // What happened has a line of its own, just before the one that stands for every failure.
        const qsizetype at = checkLog.lines().indexOf(outcome);
        ASSERT_GE(at, 0) << checkLog.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(checkLog.lines().value(at + 1), QStringLiteral("we failed, but we don't really care... much"));
        EXPECT_FALSE(QFile::exists(replacementDatabasePath()));
        EXPECT_EQ(test::readFile(workingCatalogue()), workingBefore);
        EXPECT_EQ(fragranceNames(), QStringLiteral("Old"));
        EXPECT_EQ(server.requestedPaths(QLatin1Char('/') + uuid).size(), 1);
        // Ends the delegate while this round's server and log capture are still alive; they are
        // destroyed just after, at the end of the loop body.
        delegate.reset();
    }
}

TEST_F(DataCheckTest, AnUnreachableServerOrAServerErrorIsNamedInItsOwnLine)
{
    test::HostileServer failing;
    // The path is a prefix, so the handler answers whatever address the check builds. The stated
    // length of 5 matches "oops!", which makes this a complete answer with an error status and not
    // a broken transfer.
    failing.on(QStringLiteral("/"), [](test::HostileServer::Reply& reply) {
        reply.send("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\nConnection: close\r\n\r\noops!");
    });
    // The patterns are anchored at both ends, so a match covers the whole line. Only the reason
    // given for an unreachable server is left open, as its wording comes from elsewhere.
    const std::pair<QString, QRegularExpression> cases[] = {
        {QString::fromLatin1(test::kUnreachableBaseUrl),
            QRegularExpression(QStringLiteral(R"(^data check: server unreachable \(127\.0\.0\.1 port 0\): .+$)"))},
        {failing.baseUrl(), QRegularExpression(QStringLiteral("^data check: the server answered 500$"))},
    };
    for (const auto& [baseUrl, expected] : cases) {
        SCOPED_TRACE(baseUrl.toStdString());
        // C++17 does not let a lambda capture a structured binding, so the lambda below captures
        // this plain reference instead.
        const QRegularExpression& outcome = expected;
        SystemLog::Capture checkLog;
        launch(baseUrl);
        check();
        const QStringList lines = checkLog.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return outcome.match(line).hasMatch(); }), 1)
            << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines.count(QStringLiteral("we failed, but we don't really care... much")), 1);
        EXPECT_EQ(test::readFile(workingCatalogue()), workingBefore);
        delegate.reset();
    }
}

TEST_F(DataCheckTest, ANewerCatalogueIsSwappedInAndItsMissingPicturesFetched)
{
    test::ContentServerProcess server(serverRoot());
    launch(server.baseUrl());
    check();
    EXPECT_EQ(delegate->succeeded, 1);
    EXPECT_EQ(fragranceNames(), QStringLiteral("Old,New"));
    // The date read back is the published one, so the next check would ask with the new
    // catalogue's time.
    EXPECT_EQ(DataUpdateManager().lastUpdateDate()->toSecsSinceEpoch(), kMarch5.toSecsSinceEpoch() + 3600);
    // The downloaded file stays in place after a successful swap, byte for byte as published.
    EXPECT_EQ(test::readFile(replacementDatabasePath()), published());
    // All three pictures are fetched: the old one was absent from the bundle too, and the new
    // fragrance brings two more.
    for (const char* name : {"old_medium.jpg", "new_large.jpg", "new_medium.jpg"})
        EXPECT_EQ(test::readFile(cached(QString::fromLatin1(name))), test::pictureBytes()) << name;
    EXPECT_EQ(server.maximumImagesInFlight(), 1);
}

// A 200 answer whose body the validation must refuse.
struct RejectedBody {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Command-line options for the server process, which make it spoil the catalogue it sends.
    QStringList serverOptions;
    QStringList rejections; // where the cut falls decides which check refuses it
};

class RejectedBodyTest : public DataCheckTest, public ::testing::WithParamInterface<RejectedBody> {};

TEST_P(RejectedBodyTest, IsRefusedWithTheWorkingCatalogueKeptAndTheScanStillRuns)
{
    test::ContentServerProcess server(serverRoot(), GetParam().serverOptions);
    launch(server.baseUrl());
    settle(); // the launch scan fetches old_medium.jpg; drop it so the next scan must ask again
    QFile::remove(cached(QStringLiteral("old_medium.jpg")));
    check();
    EXPECT_EQ(delegate->succeeded, 1); // the transfer itself ended well
    // One of the listed lines is enough. A cut file may already fail the table check or get as far
    // as the integrity check.
    EXPECT_TRUE(std::any_of(GetParam().rejections.begin(), GetParam().rejections.end(), [&](const QString& line) { return log.contains(line); }))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(test::readFile(workingCatalogue()), workingBefore);
    EXPECT_EQ(fragranceNames(), QStringLiteral("Old"));
    EXPECT_TRUE(QFile::exists(replacementDatabasePath())); // kept until the next check deletes it
    EXPECT_EQ(test::readFile(cached(QStringLiteral("old_medium.jpg"))), test::pictureBytes());
    // One request came from the scan at launch and one from the scan after the refused catalogue,
    // which shows that a refusal does not stop the scan.
    EXPECT_EQ(server.requestedPaths(QStringLiteral("/images/old_medium.jpg")).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Bodies, RejectedBodyTest,
                         ::testing::Values(RejectedBody {"NotADatabase", {QStringLiteral("--garble-catalogue")},
                                                         {QStringLiteral("new database doesn't have the correct table")}},
                                           RejectedBody {"CutMidBody", {QStringLiteral("--truncate-after"), QStringLiteral("6000")},
                                                         {QStringLiteral("new database doesn't have the correct table"),
                                                          QStringLiteral("new database failed its integrity check")}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataCheckTest, AConnectionDroppedMidBodyFailsAndLeavesNoReplacementFile)
{
    // Dropping the connection differs from the truncated body above: the transfer itself fails
    // here, so the delegate hears of a failure and no content check comes into play.
    test::ContentServerProcess server(serverRoot(), {QStringLiteral("--drop-after"), QStringLiteral("6000")});
    launch(server.baseUrl());
    check();
    EXPECT_EQ(delegate->failed, 1);
    EXPECT_FALSE(QFile::exists(replacementDatabasePath()));
    // The wildcard also finds a file with something added to the name, such as one left partly
    // written.
    EXPECT_TRUE(QDir(FileSystem::documentsDirectory()).entryList({QStringLiteral("newDatabase*")}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(test::readFile(workingCatalogue()), workingBefore);
}

TEST_F(DataCheckTest, ASecondCheckWhileOneRunsLeavesItRunningAndItLands)
{
    // The slowed server keeps the first transfer open, so it is still running when the second
    // check comes about 50 ms later.
    test::ContentServerProcess server(serverRoot(), {QStringLiteral("--throttle-ms"), QStringLiteral("300")});
    launch(server.baseUrl());
    delegate->performDataCheck();
    // Holding the agent allows two comparisons: that the second check did not replace it, and that
    // this very transfer is the one that succeeded.
    const std::shared_ptr<DownloadAgent> first = delegate->downloadAgent();
    test::waitUntil([] { return false; }, 50);
    // Starts after the pause, so lines from the start of the first check stay out and the skip
    // message can be compared as the only line.
    SystemLog::Capture secondLog;
    delegate->performDataCheck();
    EXPECT_EQ(secondLog.lines(), QStringList{QStringLiteral("data check skipped: the previous one is still running")});
    EXPECT_EQ(delegate->downloadAgent(), first);
    // Waits for the outcome directly, because the fixture's check method would start another
    // check.
    ASSERT_TRUE(test::waitUntil([&] { return delegate->outcomes() > 0; }));
    settle();
    EXPECT_TRUE(first->success());
    EXPECT_EQ(delegate->succeeded, 1);
    EXPECT_EQ(delegate->failed, 0);
    EXPECT_EQ(fragranceNames(), QStringLiteral("Old,New"));
    EXPECT_EQ(test::readFile(replacementDatabasePath()), published());
    EXPECT_EQ(server.requestedPaths(QLatin1Char('/') + test::kAppUuid).size(), 1);
    // Once it has landed, the next check asks again.
    EXPECT_FALSE(delegate->isCheckRunning());
}

TEST_F(DataCheckTest, TheUpdateIntervalRepeatsTheCheckOnlyWhileInTheForeground)
{
    // With the bundled date published, each check ends in "nothing newer". The failure count
    // therefore counts checks, and no swap disturbs the test.
    publishCatalogue(QStringLiteral("catalogue.sqlite"), test::updateRow(kMarch5.toSecsSinceEpoch()));
    test::ContentServerProcess server(serverRoot());
    launch(server.baseUrl(), QStringLiteral("<key>update_interval_minutes</key><real>0.002</real>")); // 120 ms
    const QString checks = QLatin1Char('/') + test::kAppUuid;
    ASSERT_TRUE(test::waitUntil([&] { return delegate->failed >= 3; }));
    delegate->applicationDidEnterBackground();
    settle();
    // The count is taken after the running work has settled, so a check begun before the move to
    // the background is not mistaken for a new one.
    const int asked = int(server.requestedPaths(checks).size());
    // 400 ms is more than three intervals of 120 ms, enough for a timer that was still running to
    // send further requests.
    test::waitUntil([] { return false; }, 400);
    EXPECT_EQ(server.requestedPaths(checks).size(), asked);
    delegate->applicationWillEnterForeground(); // checks at once, then on the interval again
    // The first new request is the immediate check on returning; the second can come only from the
    // interval having started again.
    ASSERT_TRUE(test::waitUntil([&] { return server.requestedPaths(checks).size() >= asked + 2; }));
}

TEST_F(DataCheckTest, HostileUpdateAnswersLeaveTheWorkingCatalogueAsItWasWithOneLine)
{
    // Builds a real database from the given SQL and returns its bytes. The calls share one path,
    // so each result is read into memory before the next call.
    const auto catalogueBytes = [this](const QString& sql) {
        const QString path = home.filePath(QStringLiteral("hostile.sqlite"));
        test::createDatabase(path, sql);
        return test::readFile(path);
    };
    const QString newer = test::updateRow(kMarch5.toSecsSinceEpoch() + 3600);
    // The recursion has no end condition, so reading this view to its end would never finish. It
    // must be refused for being a view, before anything goes through its rows.
    QString view = test::replacingTable(
        QStringLiteral("fragrance"),
        QStringLiteral("create view fragrance as with recursive n(i) as (select 1 union all select i + 1 from n) select i as id from n;"));
    // SQLite cannot index a view, so the schema's indexes on fragrance are taken out; otherwise
    // creating the database would fail.
    view.remove(QRegularExpression(QStringLiteral("create index \\w+ on fragrance \\([a-z_]+\\);")));
    struct Case {
        const char* what;
        test::HostileServer::Behaviour behaviour;
        QString configuration;
        QString line;
    };
    // The first two cases reach the size limit in different ways. A stated length of 3 × 2^30 =
    // 3221225472 exceeds the default 1073741824 outright, and the cast keeps that shift from
    // overflowing an int. The endless body states no length, so it is caught by counting, at 2 ×
    // 1048576 = 2097152 bytes. The databases that follow carry the newer date, so their content is
    // what gets them refused. SQLite keeps 'x1' as text even in an integer column.
    const std::vector<Case> cases = {
        {"a body stated at 3 GiB", test::HostileServer::endless(qint64(3) << 30), QString(),
            QStringLiteral("update refused: the answer states 3221225472 bytes, more than the 1073741824 accepted")},
        {"an endless body", test::HostileServer::endless(), QStringLiteral("<key>max_catalogue_mb</key><integer>2</integer>"),
            QStringLiteral("update refused: the answer is longer than the 2097152 bytes accepted")},
        {"an HTML page", test::HostileServer::file("<html><body>Sign in to the shop Wi-Fi</body></html>", "text/html"), QString(),
            QStringLiteral("new database doesn't have the correct table")},
        {"fragrance an endless view", test::HostileServer::file(catalogueBytes(view + newer)), QString(),
            QStringLiteral("new database rejected: fragrance is a view, not a table")},
        {"text in a number column",
            test::HostileServer::file(catalogueBytes(test::schemaSql() + newer + QStringLiteral("insert into fragrance (id, name) values ('x1', 'Odd');"))),
            QString(), QStringLiteral("new database rejected: fragrance.id holds 1 values that are not integer")},
        {"two update rows", test::HostileServer::file(catalogueBytes(test::schemaSql() + newer + test::updateRow(1) + test::fragranceRow(1, QStringLiteral("New"), QString(), QString()))), QString(),
            QStringLiteral("new database rejected: data_update has 2 rows, expected one")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::HostileServer server;
        // The trailing slash makes this a prefix of the real address, which goes on with the time
        // stamp.
        server.on(QLatin1Char('/') + test::kAppUuid + QLatin1Char('/'), c.behaviour);
        launch(server.baseUrl(), c.configuration);
        SystemLog::Capture checkLog;
        check();
        EXPECT_TRUE(checkLog.contains(c.line)) << checkLog.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(test::readFile(workingCatalogue()), workingBefore);
        EXPECT_EQ(fragranceNames(), QStringLiteral("Old"));
        EXPECT_FALSE(delegate->isCheckRunning());
        delegate.reset();
    }
}

TEST_F(DataCheckTest, ACatalogueSlowerThanTheIntervalLandsWhileTheChecksInBetweenAreSkipped)
{
    test::HostileServer server;
    std::atomic<int> asked = 0;
    // The first answer takes about a second, eight intervals; later ones say "nothing newer".
    const auto slow = test::HostileServer::slowFile(published(), published().size() / 10 + 1, 100);
    server.on(QLatin1Char('/') + test::kAppUuid + QLatin1Char('/'), [&](test::HostileServer::Reply& reply) {
        // The increment returns the old value, so exactly one request, the first, gets the
        // catalogue.
        if (asked++ == 0)
            slow(reply);
        else
            reply.send(test::HostileServer::header(304, 0));
    });
    // Begins before the launch, so it also catches checks skipped as soon as the interval starts.
    SystemLog::Capture checkLog;
    launch(server.baseUrl(), QStringLiteral("<key>update_interval_minutes</key><real>0.002</real>")); // 120 ms
    delegate->performDataCheck();
    ASSERT_TRUE(test::waitUntil([&] { return delegate->succeeded > 0; }));
    settle();
    EXPECT_EQ(fragranceNames(), QStringLiteral("Old,New"));
    EXPECT_EQ(test::readFile(workingCatalogue()), published());
    // About eight intervals pass during the transfer; asking for three leaves room for a slow
    // machine while still proving that checks were due and skipped.
    EXPECT_GE(checkLog.lines().count(QStringLiteral("data check skipped: the previous one is still running")), 3);
    // Later checks hear "nothing newer"; the one slow answer was the only catalogue.
    EXPECT_EQ(delegate->succeeded, 1);
}

namespace {

// The last value signs with the right key and then alters the file, so the signature is genuine
// but no longer fits the content.
enum class Signing { WithTheKey, None, WithAnotherKey, ThenTampered };

struct SignedCase {
    const char* name;
    // Whether the configuration names a public key. Without one a signature is not required, and
    // the catalogue is reported as unsigned even if a signature file is there.
    bool keyConfigured;
    Signing signing;
    QString rejection; // empty: the catalogue is installed
};

class SignedCatalogueTest : public DataCheckTest, public ::testing::WithParamInterface<SignedCase> {};

} // namespace

// Signs the published catalogue in place as the case demands, launches with or without the
// matching public key, and expects either the full swap or an untouched working catalogue.
TEST_P(SignedCatalogueTest, OnlyACatalogueSignedWithTheConfiguredKeyIsInstalled)
{
    const QByteArray key = test::generatedSigningKey();
    const QString catalogue = QDir(deploymentFolder()).filePath(QStringLiteral("catalogue.sqlite"));
    QString error;
    if (GetParam().signing != Signing::None) {
        // For the wrong key a second key is generated on the spot, while the configuration still
        // gets the public half of the first.
        const std::optional<QByteArray> signature
            = FileSignature::sign(catalogue, GetParam().signing == Signing::WithAnotherKey ? test::generatedSigningKey() : key, &error);
        ASSERT_TRUE(signature) << error.toStdString();
        // The signature lies beside the catalogue, under the same name with .sig added.
        test::writeFile(catalogue + QStringLiteral(".sig"), *signature);
    }
    if (GetParam().signing == Signing::ThenTampered) {
        QFile file(catalogue);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Overwrites the last byte, so the size stays the same and only the content differs from
        // what was signed. The end of the block closes the file, which writes the byte out before
        // the server starts.
        ASSERT_TRUE(file.seek(file.size() - 1));
        file.write("\x7f");
    }
    const std::optional<QByteArray> publicKey = FileSignature::publicKeyOf(key, &error);
    ASSERT_TRUE(publicKey) << error.toStdString();

    test::ContentServerProcess server(serverRoot());
    launch(server.baseUrl(), GetParam().keyConfigured
            ? QStringLiteral("<key>update_public_key</key><string>%1</string>").arg(QString::fromLatin1(*publicKey))
            : QString());
    check();
    if (GetParam().rejection.isEmpty()) {
        EXPECT_EQ(fragranceNames(), QStringLiteral("Old,New"));
        EXPECT_EQ(test::readFile(workingCatalogue()), published());
        // 09:07:41 in Tokyo, an hour later, in UTC; the key named as update_public_key begins.
        const QString signedBy = GetParam().keyConfigured ? QStringLiteral("signed by %1").arg(QString::fromLatin1(publicKey->left(12)))
                                                          : QStringLiteral("unsigned");
        EXPECT_TRUE(log.contains(QStringLiteral("installed catalogue 2024-03-05T01:07:41Z (2 fragrances, %1)").arg(signedBy)))
            << log.lines().join(QLatin1Char('\n')).toStdString();
    } else {
        EXPECT_TRUE(log.contains(GetParam().rejection)) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(test::readFile(workingCatalogue()), workingBefore);
        EXPECT_EQ(fragranceNames(), QStringLiteral("Old"));
        // A failed signature check removes the download at once, unlike the content checks in
        // RejectedBodyTest, which leave the file until the next check.
        EXPECT_FALSE(QFile::exists(replacementDatabasePath()));
    }
}

// A wrong key and an altered file give the same message, since either way the signature does not
// fit; a missing signature has its own. The last two cases show that without a configured key a
// catalogue is installed whether a signature lies beside it or not.
INSTANTIATE_TEST_SUITE_P(Signatures, SignedCatalogueTest,
    ::testing::Values(SignedCase {"Valid", true, Signing::WithTheKey, {}},
        SignedCase {"Missing", true, Signing::None, QStringLiteral("new database rejected: no signature; keeping the old one")},
        SignedCase {"WrongKey", true, Signing::WithAnotherKey,
            QStringLiteral("new database rejected: the signature does not match; keeping the old one")},
        SignedCase {"Tampered", true, Signing::ThenTampered,
            QStringLiteral("new database rejected: the signature does not match; keeping the old one")},
        SignedCase {"NoKeyConfiguredUnsigned", false, Signing::None, {}},
        SignedCase {"NoKeyConfiguredSigned", false, Signing::WithAnotherKey, {}}),
    [](const auto& info) { return std::string(info.param.name); });
