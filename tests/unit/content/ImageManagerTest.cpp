#include "content/ImageManager.h"
#include "content/ContentState.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"

#include "ContentFixture.h"
#include "HostileServer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include <time.h>

using namespace olvy;

namespace {

// Leaves the other fields at their defaults. An empty name stands for a fragrance without that
// picture, which lets a test exercise the large or the medium path alone.
Fragrance fragranceWith(const QString& large, const QString& medium)
{
    Fragrance fragrance;
    fragrance.largeImage = large;
    fragrance.mediumImage = medium;
    return fragrance;
}

class ImageManagerTest : public test::ContentTest {
public:
    void SetUp() override
    {
        ContentTest::SetUp();
        // The callback captures this and stays registered until its token is handed back in
        // TearDown, so the fixture has to outlive the registration.
        m_token = NotificationCenter::defaultCenter().addObserver(kImageManagerQueueComplete, [this] { ++queueCompletions; });
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(m_token);
        ContentTest::TearDown();
    }

    // The store puts the picture name where %@ stands, so good.jpg is requested as
    // /images/good.jpg. Stores made here within one test share the same caches directory and the
    // same completion counter.
    std::unique_ptr<ImageManager> storeFor(const QString& baseUrl)
    {
        return std::make_unique<ImageManager>(FileSystem::cachesDirectory(),
                                              QVariantMap {{QStringLiteral("image_location"), baseUrl + QStringLiteral("/images/%@")}});
    }
    QString cached(const QString& name) const { return QDir(FileSystem::cachesDirectory()).filePath(name); }
    // The count runs from SetUp, not from the previous wait: a second round in the same test waits
    // for 2, even when another store does the work. Because the test is "at least", surplus
    // notifications pass unnoticed here, and a test that cares compares queueCompletions exactly
    // afterwards. Returns false when the deadline passes.
    bool waitForCompletions(int count)
    {
        // A generous deadline: under the sanitizers a 10 MB refusal takes several seconds.
        return test::waitUntil([&] { return queueCompletions >= count; }, 60000);
    }

    // Atomic so that the polling in waitForCompletions stays well defined whichever thread the
    // notification is delivered on.
    std::atomic<int> queueCompletions = 0;

private:
    NotificationCenter::Token m_token = 0;
};

// A whole PNG (a real small picture) whose header states `width` × `height`, its CRC made good.
QByteArray pngStating(quint32 width, quint32 height)
{
    // The pixel data stays that of the small picture, so the file is short and just its header
    // claims the large size.
    QByteArray png = test::pictureBytes("PNG");
    // The IHDR chunk follows the 8-byte signature: length (4), type (4), width (4), height (4), ...
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    // A PNG chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from offset
    // 12, which ends at 29, where the CRC itself is stored. With the old CRC left in place a
    // decoder could reject the file as damaged, and the size limit would go untested.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17));
    qToBigEndian(crc, png.data() + 29);
    return png;
}

} // namespace

TEST_F(ImageManagerTest, LookupsFindTheBundleAndTheCacheWithTheMediumLookupPreferringTheBundledLargePicture)
{
    // The two pictures are made with different second arguments so that the comparisons below
    // reveal which file a lookup returned.
    const QByteArray bundledLarge = test::pictureBytes("JPG", 1);
    const QByteArray cachedMedium = test::pictureBytes("JPG", 2);
    test::writeFile(bundleImage(QStringLiteral("a_large.jpg")), bundledLarge);
    test::writeFile(cached(QStringLiteral("a_medium.jpg")), cachedMedium);
    test::writeFile(cached(QStringLiteral("b_medium.jpg")), cachedMedium);
    test::writeFile(cached(QStringLiteral("error_page.jpg")), "<html>404</html>");
    ImageManager store(FileSystem::cachesDirectory(), {});

    const Fragrance both = fragranceWith(QStringLiteral("a_large.jpg"), QStringLiteral("a_medium.jpg"));
    EXPECT_TRUE(store.fragranceLargeImageAvailable(both));
    EXPECT_TRUE(store.fragranceMediumImageAvailable(both));
    EXPECT_EQ(store.largeImageforFragrance(both), bundledLarge);
    // The cached a_medium.jpg exists as well, yet the bundled large picture is the one expected.
    EXPECT_EQ(store.mediumImageforFragrance(both), bundledLarge);

    const Fragrance cacheOnly = fragranceWith(QStringLiteral("b_large.jpg"), QStringLiteral("b_medium.jpg"));
    EXPECT_FALSE(store.fragranceLargeImageAvailable(cacheOnly));
    EXPECT_EQ(store.largeImageforFragrance(cacheOnly), std::nullopt);
    // b_large.jpg is in neither place, so the lookup falls back to the medium picture in the
    // cache.
    EXPECT_EQ(store.mediumImageforFragrance(cacheOnly), cachedMedium);

    // A file that is there but is no picture counts as available and looks up as none.
    const Fragrance broken = fragranceWith(QStringLiteral("error_page.jpg"), QString());
    EXPECT_TRUE(store.fragranceLargeImageAvailable(broken));
    EXPECT_EQ(store.largeImageforFragrance(broken), std::nullopt);
    // The medium name is empty and the large file lies in the cache, not the bundle, so it does
    // not stand in for the medium one.
    EXPECT_FALSE(store.fragranceMediumImageAvailable(broken));
}

TEST_F(ImageManagerTest, TheScanFetchesMissingPicturesInQueueOrderOneAtATime)
{
    // Fragrance 2 is complete, 3 is not stocked; the rest lack pictures in one place or another.
    test::writeFile(bundleImage(QStringLiteral("f1_large.jpg")), test::pictureBytes());
    test::writeFile(bundleImage(QStringLiteral("f2_large.jpg")), test::pictureBytes());
    test::writeFile(cached(QStringLiteral("f2_medium.jpg")), test::pictureBytes());
    // Fragrance 1 still needs its medium picture although its large one is bundled, and fragrance
    // 5 has no large name to fetch.
    useWorkingCatalogue(test::fragranceRow(1, QStringLiteral("One"), QStringLiteral("f1_large.jpg"), QStringLiteral("f1_medium.jpg"))
                        + test::fragranceRow(2, QStringLiteral("Two"), QStringLiteral("f2_large.jpg"), QStringLiteral("f2_medium.jpg"))
                        + test::fragranceRow(3, QStringLiteral("Three"), QStringLiteral("f3_large.jpg"), QStringLiteral("f3_medium.jpg"), false)
                        + test::fragranceRow(4, QStringLiteral("Four"), QStringLiteral("f4_large.jpg"), QStringLiteral("f4 medium#1.jpg"))
                        + test::fragranceRow(5, QStringLiteral("Five"), QString(), QStringLiteral("f5_medium.jpg")));
    // Listed in the expected queue order: fragrances by row, and the medium picture before the
    // large one, as fragrance 4 shows.
    const QStringList missing = {QStringLiteral("f1_medium.jpg"), QStringLiteral("f4 medium#1.jpg"), QStringLiteral("f4_large.jpg"),
                                 QStringLiteral("f5_medium.jpg")};
    for (int i = 0; i < missing.size(); ++i)
        test::writeFile(serverImage(missing[i]), test::pictureBytes("JPG", i));
    // Slowed answers give overlapping requests time to show up in maximumImagesInFlight().
    test::ContentServerProcess server(serverRoot(), {QStringLiteral("--throttle-ms"), QStringLiteral("40")});
    const auto store = storeFor(server.baseUrl());

    store->downloadMissingImagesInBackground();
    ASSERT_TRUE(waitForCompletions(1));
    // The space is percent-encoded and the # stays part of the name. Read as the start of a URL
    // fragment, it would have cut the request down to /images/f4%20medium.
    EXPECT_EQ(server.requestedPaths(QStringLiteral("/images/")),
              (QStringList {QStringLiteral("/images/f1_medium.jpg"), QStringLiteral("/images/f4%20medium#1.jpg"),
                            QStringLiteral("/images/f4_large.jpg"), QStringLiteral("/images/f5_medium.jpg")}));
    EXPECT_EQ(server.maximumImagesInFlight(), 1);
    for (int i = 0; i < missing.size(); ++i)
        EXPECT_EQ(test::readFile(cached(missing[i])), test::pictureBytes("JPG", i)) << missing[i].toStdString();
    EXPECT_FALSE(store->isDownloading());

    // Everything is present now: a second scan queues nothing and posts nothing.
    store->downloadMissingImages();
    // The condition is never true, so this is a plain 200 ms pause in which an unwanted
    // notification could still arrive.
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(queueCompletions, 1);
    EXPECT_EQ(server.requestedPaths(QStringLiteral("/images/")).size(), missing.size());

    // Each emptying of the queue is posted once, also for a name queued again.
    store->downloadLargeImageForFragrance(fragranceWith(QStringLiteral("f4_large.jpg"), QString()));
    ASSERT_TRUE(waitForCompletions(2));
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(queueCompletions, 2);
}

TEST_F(ImageManagerTest, AnswersThatAreNotWholePicturesStoreNothingAndTheQueueMovesOn)
{
    test::writeFile(serverImage(QStringLiteral("empty.jpg")), QByteArray());
    test::writeFile(serverImage(QStringLiteral("text.jpg")), "this is not a picture");
    test::writeFile(serverImage(QStringLiteral("good.jpg")), test::pictureBytes());
    // Not requested from the first server; it is there for the dropping one below, which serves
    // the same root.
    test::writeFile(serverImage(QStringLiteral("cut.jpg")), test::pictureBytes("JPG", 5));
    test::ContentServerProcess server(serverRoot());
    const auto store = storeFor(server.baseUrl());

    // absent.jpg gets a 404 page from the server.
    for (const char* name : {"empty.jpg", "absent.jpg", "text.jpg", "good.jpg"})
        store->downloadMediumImageForFragrance(fragranceWith(QString(), QString::fromLatin1(name)));
    ASSERT_TRUE(waitForCompletions(1));
    // Four names and four requests: a failed answer is not retried.
    EXPECT_EQ(server.requestedPaths(QStringLiteral("/images/")).size(), 4) << server.requestLines().join(QLatin1Char('\n')).toStdString();
    // Comparing the whole listing also shows that no partial file was left behind under another
    // name.
    EXPECT_EQ(QDir(FileSystem::cachesDirectory()).entryList(QDir::Files), QStringList {QStringLiteral("good.jpg")});

    // A body cut short by a dropped connection stores nothing either.
    test::ContentServerProcess dropping(serverRoot(), {QStringLiteral("--drop-after"), QStringLiteral("64")});
    const auto droppingStore = storeFor(dropping.baseUrl());
    droppingStore->downloadMediumImageForFragrance(fragranceWith(QString(), QStringLiteral("cut.jpg")));
    // The second completion comes from droppingStore, so a queue that ends in a failed download is
    // announced too.
    ASSERT_TRUE(waitForCompletions(2));
    EXPECT_FALSE(QFile::exists(cached(QStringLiteral("cut.jpg"))));
}

TEST_F(ImageManagerTest, HostileNamesNeverReachTheDiskOrTheServer)
{
    const QString outside = home.filePath(QStringLiteral("outside.jpg"));
    test::writeFile(serverImage(QStringLiteral("good.jpg")), test::pictureBytes());
    test::ContentServerProcess server(serverRoot());
    const auto store = storeFor(server.baseUrl());

    // Covers steps to a parent directory, an absolute path, a subdirectory, a backslash separator,
    // a bare ".." and control characters. The \x01 escape ends at the n because that is no hex
    // digit; a letter from a to f there would be swallowed into it.
    const QStringList hostile = {QStringLiteral("../outside.jpg"), QStringLiteral("../../outside.jpg"), outside,
                                 QStringLiteral("sub/outside.jpg"), QStringLiteral("..\\outside.jpg"), QStringLiteral(".."),
                                 QStringLiteral("bad\x01name.jpg"), QStringLiteral("line\nbreak.jpg")};
    for (const QString& name : hostile) {
        const Fragrance fragrance = fragranceWith(name, name);
        EXPECT_FALSE(store->fragranceMediumImageAvailable(fragrance)) << name.toStdString();
        EXPECT_EQ(store->largeImageforFragrance(fragrance), std::nullopt) << name.toStdString();
        store->downloadMediumImageForFragrance(fragrance);
    }
    // Queued last to give the test a completion to wait for. The queue works in order, so a
    // request for an earlier name would have reached the server by then.
    store->downloadMediumImageForFragrance(fragranceWith(QString(), QStringLiteral("good.jpg")));
    ASSERT_TRUE(waitForCompletions(1));

    // The prefix "/" matches requests outside /images/ as well, such as one that had climbed out
    // through "..".
    EXPECT_EQ(server.requestedPaths(QStringLiteral("/")), QStringList {QStringLiteral("/images/good.jpg")});
    EXPECT_FALSE(QFile::exists(outside));
    // AllEntries includes directories, so a created "sub" would be caught too.
    EXPECT_EQ(QDir(FileSystem::cachesDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {QStringLiteral("good.jpg")});
    int skipped = 0;
    for (const QString& line : log.lines())
        skipped += line.startsWith(QStringLiteral("skipping picture name"));
    // Each name goes through three store calls but is expected to be logged twice: 8 names give 16
    // lines.
    EXPECT_EQ(skipped, 2 * hostile.size()); // the lookup and the queueing of each
}

TEST_F(ImageManagerTest, PicturesBeyondTheLimitsAreRefusedOnceAndAskedForAgainWithANewCatalogue)
{
    test::HostileServer server;
    server.on(QStringLiteral("/images/endless.jpg"), test::HostileServer::endless());
    server.on(QStringLiteral("/images/stated.jpg"), test::HostileServer::endless(qint64(2) << 30));
    server.on(QStringLiteral("/images/giant.png"), test::HostileServer::file(pngStating(30000, 30000)));
    server.on(QStringLiteral("/images/wide.png"), test::HostileServer::file(pngStating(5600, 10)));
    server.on(QStringLiteral("/images/fits.png"), test::HostileServer::file(pngStating(4096, 4096)));
    server.on(QStringLiteral("/images/good.jpg"), test::HostileServer::file(test::pictureBytes()));
    const QStringList names = {QStringLiteral("endless.jpg"), QStringLiteral("stated.jpg"), QStringLiteral("giant.png"),
                               QStringLiteral("wide.png"), QStringLiteral("fits.png"), QStringLiteral("good.jpg")};
    QString inserts;
    for (int i = 0; i < names.size(); ++i)
        inserts += test::fragranceRow(i + 1, QStringLiteral("F%1").arg(i), QString(), names[i]);
    useWorkingCatalogue(inserts);
    const auto store = storeFor(server.baseUrl());

    SystemLog::Capture scanLog;
    store->downloadMissingImages();
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(scanLog.lines().filter(QRegularExpression(QStringLiteral("^picture (?!scan:)"))), (QStringList{QStringLiteral("picture endless.jpg not stored: the answer is longer than the 10485760 bytes accepted"), QStringLiteral("picture stated.jpg not stored: the answer states 2147483648 bytes, more than the 10485760 accepted"), QStringLiteral("picture giant.png not stored: its stated size 30000 × 30000 is more than 4096 × 4096"), QStringLiteral("picture wide.png not stored: its stated size 5600 × 10 is more than 4096 × 4096")}));
    EXPECT_EQ(QDir(FileSystem::cachesDirectory()).entryList(QDir::Files), (QStringList{QStringLiteral("fits.png"), QStringLiteral("good.jpg")}));
    EXPECT_EQ(server.requestedPaths(QStringLiteral("/images/")).size(), 6);

    // The next scan asks for none of them; a store made afresh (a restart) remembers them too.
    store->downloadMissingImages();
    storeFor(server.baseUrl())->downloadMissingImages();
    EXPECT_EQ(server.requestedPaths(QStringLiteral("/images/")).size(), 6);

    // A new catalogue may name better pictures: each refused one is asked for once more.
    DatabaseHelper::sharedInstance().closeDatabase();
    test::createCatalogue(workingCatalogue(), test::updateRow(2) + inserts);
    store->downloadMissingImages();
    ASSERT_TRUE(waitForCompletions(2));
    EXPECT_EQ(server.requestedPaths(QStringLiteral("/images/")).size(), 10);
}

TEST_F(ImageManagerTest, EachScanEndsWithASummaryAndAMissingPictureIsNamedOncePerCatalogue)
{
    test::writeFile(serverImage(QStringLiteral("good_large.jpg")), test::pictureBytes());
    test::writeFile(serverImage(QStringLiteral("text_large.jpg")), "this is not a picture");
    // The medium pictures and absent_large.jpg are not on the server: 404.
    const QString inserts = test::fragranceRow(1, QStringLiteral("Good"), QStringLiteral("good_large.jpg"), QStringLiteral("good_medium.jpg"))
        + test::fragranceRow(2, QStringLiteral("Text"), QStringLiteral("text_large.jpg"), QString())
        + test::fragranceRow(3, QStringLiteral("Absent"), QStringLiteral("absent_large.jpg"), QString());
    DatabaseHelper::sharedInstance().closeDatabase();
    test::createCatalogue(workingCatalogue(), test::updateRow(1) + inserts);
    test::ContentServerProcess server(serverRoot());
    const auto store = storeFor(server.baseUrl());
    const auto missingLines = [](const QStringList& lines) {
        return lines.filter(QRegularExpression(QStringLiteral("^picture \\S+ missing on the server \\(HTTP 404\\)$")));
    };

    SystemLog::Capture firstLog;
    store->downloadMissingImages();
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(missingLines(firstLog.lines()),
        (QStringList{QStringLiteral("picture good_medium.jpg missing on the server (HTTP 404)"),
            QStringLiteral("picture absent_large.jpg missing on the server (HTTP 404)")}));
    EXPECT_TRUE(firstLog.contains(QStringLiteral("picture text_large.jpg not stored: the answer is not a picture")));
    EXPECT_EQ(firstLog.lines().constLast(), QStringLiteral("pictures: 1 stored, 2 missing on the server, 1 refused"));

    // The next scan asks for the missing ones again, without naming them again; the refused one
    // is not asked for but still counted.
    SystemLog::Capture secondLog;
    store->downloadMissingImages();
    ASSERT_TRUE(waitForCompletions(2));
    EXPECT_TRUE(missingLines(secondLog.lines()).isEmpty()) << secondLog.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(secondLog.lines().constLast(), QStringLiteral("pictures: 0 stored, 2 missing on the server, 1 refused"));
    const QJsonObject recorded = ContentState::read().value(QStringLiteral("pictures")).toObject();
    EXPECT_EQ(recorded.value(QStringLiteral("stored")).toInt(), 0);
    EXPECT_EQ(recorded.value(QStringLiteral("missing")).toInt(), 2);
    EXPECT_EQ(recorded.value(QStringLiteral("refused")).toInt(), 1);

    // A new catalogue: each missing picture is named once more.
    DatabaseHelper::sharedInstance().closeDatabase();
    test::createCatalogue(workingCatalogue(), test::updateRow(2) + inserts);
    SystemLog::Capture thirdLog;
    store->downloadMissingImages();
    ASSERT_TRUE(waitForCompletions(3));
    EXPECT_EQ(missingLines(thirdLog.lines()).size(), 2) << thirdLog.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImageManagerTest, TheScanReadsTheCatalogueThroughAConnectionOfItsOwnUnderTheTimeLimit)
{
    // A catalogue whose `fragrance` is an endless view over its real rows: the scan's read of it
    // never ends by itself, and one stopped yields no fragrance, so nothing is queued.
    DatabaseHelper::sharedInstance().closeDatabase();
    test::createDatabase(workingCatalogue(),
        test::schemaSql().replace(QStringLiteral(" fragrance ("), QStringLiteral(" fragrance_rows ("))
        + QStringLiteral("create view fragrance as with recursive n(i) as (select 1 union all select i + 1 from n) "
                         "select * from fragrance_rows where (select count(*) from n) > 0;\n")
        + test::updateRow(1)
        + test::fragranceRow(1, QStringLiteral("One"), QStringLiteral("one_large.jpg"), QStringLiteral("one_medium.jpg"))
              .replace(QStringLiteral(" fragrance ("), QStringLiteral(" fragrance_rows (")));
    ASSERT_NE(DatabaseHelper::sharedInstance().connection(), nullptr);
    const auto store = storeFor(QStringLiteral("http://127.0.0.1:9"));

    SystemLog::Capture scanLog;
    store->downloadMissingImagesInBackground();
    BackgroundThread::waitForAll();
    // The read stopped at the time limit on the scan's own connection, never on the shared one.
    const QStringList lines = scanLog.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("catalogue reader: interrupted: step (select id, large_image, medium_image, small_image from fragrance where stocked = 1)"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("picture scan: 0 pictures missing of 0 fragrances, queued in "))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("pictures: 0 stored, 0 missing on the server, 0 refused"));
    EXPECT_FALSE(store->isDownloading());
}

namespace {

// The working catalogue's rows for `count` stocked fragrances, each naming two pictures.
QString syntheticFragrances(int count)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                          "insert into fragrance (id, name, large_image, medium_image, stocked) "
                          "select i, 'F' || i, 'f' || i || '_large.jpg', 'f' || i || '_medium.jpg', 1 from n;")
        .arg(count);
}

std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

TEST_F(ImageManagerTest, AScanQueuesEachMissingNameOnceInTimeLinearInTheCatalogue)
{
    // Ten times the names take about ten times the scan's own time; looking each name up by
    // going through the queue would take a hundred times, beyond the bound.
    const auto scan = [&](int fragrances) {
        useWorkingCatalogue(syntheticFragrances(fragrances));
        const auto store = storeFor(QString::fromLatin1(test::kUnreachableBaseUrl));
        const auto started = threadCpuTime();
        store->downloadMissingImages();
        const auto used = threadCpuTime() - started;
        // The first name is being fetched, the others wait; a second scan queues none again.
        EXPECT_EQ(store->queuedCount(), 2 * fragrances - 1);
        store->downloadMissingImages();
        EXPECT_EQ(store->queuedCount(), 2 * fragrances - 1);
        return used;
    };
    const auto small = scan(10000);
    const auto large = scan(100000);
    EXPECT_LT(large, 40 * small) << "20,000 names: " << small.count() / 1000000 << " ms, 200,000 names: " << large.count() / 1000000 << " ms";
}

TEST_F(ImageManagerTest, AHostThatDoesNotAnswerIsLeftAloneUntilItAnswersOrTheNextScan)
{
    std::atomic<bool> down = true;
    std::atomic<bool> answerWhenDown = true; // a server error, else a connection closed unanswered
    const QByteArray picture = test::pictureBytes();
    test::HostileServer server;
    server.on(QStringLiteral("/images/"), [&](test::HostileServer::Reply& reply) {
        if (!down)
            test::HostileServer::file(picture)(reply);
        else if (answerWhenDown)
            reply.send(test::HostileServer::header(503, 0));
    });
    QString inserts;
    for (int i = 1; i <= 12; ++i)
        inserts += test::fragranceRow(i, QStringLiteral("F%1").arg(i), QString(), QStringLiteral("p%1.jpg").arg(i));
    useWorkingCatalogue(inserts);
    const auto requests = [&] { return server.requestedPaths(QStringLiteral("/images/")).size(); };
    const auto backOffLines = [](const SystemLog::Capture& capture) { return capture.lines().filter(QRegularExpression(QStringLiteral("^pictures: \\S+ does not answer "))); };
    const QString host = QUrl(server.baseUrl()).authority();

    // Three failures in a row: one line, and the host is left alone for the first wait.
    auto store = std::make_unique<ImageManager>(FileSystem::cachesDirectory(),
        QVariantMap{{QStringLiteral("image_location"), server.baseUrl() + QStringLiteral("/images/%@")}},
        HostBackOff::Policy{.failuresBeforeBackOff = 3, .firstRetry = std::chrono::seconds(1), .longestRetry = std::chrono::seconds(2)});
    SystemLog::Capture errorLog;
    store->downloadMissingImages();
    ASSERT_TRUE(test::waitUntil([&] { return requests() >= 3; }));
    test::waitUntil([] { return false; }, 500);
    EXPECT_EQ(requests(), 3);
    EXPECT_FALSE(store->isDownloading());
    EXPECT_EQ(backOffLines(errorLog),
        QStringList{QStringLiteral("pictures: %1 does not answer (HTTP 503); asking it again in 1 s or at the next scan").arg(host)});

    // Once the wait is over one picture is asked for; it fails and the wait doubles. The host
    // answers the next one and the queue runs on at once, with no further line.
    ASSERT_TRUE(test::waitUntil([&] { return requests() >= 4; }));
    down = false;
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(requests(), 12);
    EXPECT_EQ(QDir(FileSystem::cachesDirectory()).entryList(QDir::Files).size(), 8); // the first four failed
    EXPECT_EQ(backOffLines(errorLog).size(), 1);

    // A host that closes unanswered is backed off the same way; the next scan asks it again at
    // once, long before its wait is over, and brings the pictures it still lacks.
    for (const QString& name : QDir(FileSystem::cachesDirectory()).entryList(QDir::Files))
        QFile::remove(QDir(FileSystem::cachesDirectory()).filePath(name));
    down = true;
    answerWhenDown = false;
    store = std::make_unique<ImageManager>(FileSystem::cachesDirectory(),
        QVariantMap{{QStringLiteral("image_location"), server.baseUrl() + QStringLiteral("/images/%@")}},
        HostBackOff::Policy{.failuresBeforeBackOff = 3, .firstRetry = std::chrono::minutes(10), .longestRetry = std::chrono::minutes(10)});
    SystemLog::Capture closedLog;
    store->downloadMissingImages();
    ASSERT_TRUE(test::waitUntil([&] { return !backOffLines(closedLog).isEmpty(); }));
    EXPECT_TRUE(backOffLines(closedLog).first().startsWith(QStringLiteral("pictures: %1 does not answer (").arg(host)));
    EXPECT_TRUE(backOffLines(closedLog).first().endsWith(QStringLiteral("); asking it again in 600 s or at the next scan")));
    down = false;
    store->downloadMissingImages();
    ASSERT_TRUE(waitForCompletions(2));
    EXPECT_EQ(QDir(FileSystem::cachesDirectory()).entryList(QDir::Files).size(), 12);
}

TEST_F(ImageManagerTest, EachEndedTransferLetsGoOfItsReplyAndTimersBeforeTheNextOneRuns)
{
    // Every picture is missing on the server: the host answers, so it is never backed off, and
    // hundreds of transfers run one after the other.
    test::HostileServer server;
    const auto store = storeFor(server.baseUrl());
    for (int i = 0; i < 300; ++i)
        store->downloadMediumImageForFragrance(fragranceWith(QString(), QStringLiteral("absent%1.jpg").arg(i)));

    // Replies belong to the network manager, their timers to them; single-shot timers to the
    // event dispatcher.
    qsizetype mostReplies = 0;
    qsizetype mostTimers = 0;
    QTimer sampler;
    sampler.callOnTimeout([&] {
        const QList<QTimer*> timers = QCoreApplication::instance()->findChildren<QTimer*>();
        const qsizetype running = std::count_if(timers.begin(), timers.end(), [&](QTimer* timer) { return timer != &sampler && timer->isActive(); });
        mostReplies = std::max(mostReplies, QCoreApplication::instance()->findChildren<QNetworkReply*>().size());
        mostTimers = std::max(mostTimers, running + QAbstractEventDispatcher::instance()->children().size());
    });
    sampler.start(1);
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(server.requestedPaths(QStringLiteral("/images/")).size(), 300);
    EXPECT_LE(mostReplies, 2);
    EXPECT_LE(mostTimers, 4);
}
