/*
 * Starts the content server as a separate process on a temporary folder and checks its answers
 * over real connections. Most tests put files in place, start the server, send requests and
 * compare status and body with the files on disk; some also read the server's request lines. They
 * cover which catalogue is offered for a time stamp, which paths and files are refused, the
 * switches that damage an answer on purpose, and how slow clients are treated. A file named
 * secret.txt lies beside the server's folder, and its content must not turn up in an answer.
 */
#include "platform/net/Transfer.h"

#include "ContentFixture.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

using namespace olvy;

namespace {

struct Fetched {
    int status = 0;
    QByteArray body;
    bool finished = false;
    bool failed = false;
};

// Turns the callbacks of a transfer into one blocking call. A transfer that neither finishes nor
// fails in time is recorded as a test failure, and what had arrived by then is returned.
Fetched fetch(const QString& address)
{
    // Shared with the callbacks, so they have a valid place to write to for as long as the
    // transfer keeps them.
    auto result = std::make_shared<Fetched>();
    auto transfer = Transfer::create(QUrl(address, QUrl::StrictMode), {
        .response = [result](int status) { result->status = status; },
        .data = [result](const QByteArray& chunk) { result->body += chunk; },
        .finished = [result] { result->finished = true; },
        .failed = [result](const QString&) { result->failed = true; },
        .refused = {},
    });
    transfer->start();
    EXPECT_TRUE(test::waitUntil([&] { return result->finished || result->failed; })) << address.toStdString();
    return *result;
}

// 2024-03-05 09:07:00 UTC; the server is told its kiosks run on UTC.
constexpr qint64 kMarch5 = 1709629620;

class ContentServerTest : public test::ContentTest {
public:
    void SetUp() override
    {
        // The base class makes the folders that the files below go into, so it has to run first.
        ContentTest::SetUp();
        publishCatalogue(QStringLiteral("older.sqlite"), test::updateRow(kMarch5 - 86400));
        // Half a minute past 09:07, so the tests can tell a comparison by minutes from one by
        // seconds.
        publishCatalogue(QStringLiteral("newest.sqlite"), test::updateRow(kMarch5 + 30));
        // Lies beside the good catalogues in every test, so choosing the newest one has to get
        // past a file that is no database.
        test::writeFile(QDir(deploymentFolder()).filePath(QStringLiteral("broken.sqlite")), "not a catalogue");
        test::writeFile(serverImage(QStringLiteral("bottle one.jpg")), test::pictureBytes());
        test::writeFile(home.filePath(QStringLiteral("secret.txt")), "secret");
    }
};

} // namespace

TEST_F(ContentServerTest, OffersTheNewestCatalogueOnlyWhenItFallsInALaterMinute)
{
    // The stamps in the addresses carry no time zone. It is fixed here so that the expected
    // answers do not depend on the machine.
    test::ContentServerProcess server(serverRoot(), {QStringLiteral("--time-zone"), QStringLiteral("UTC")});
    const QByteArray newest = test::readFile(QDir(deploymentFolder()).filePath(QStringLiteral("newest.sqlite")));
    // The newest catalogue dates from 09:07:30. Compared by seconds, the stamp 09-07 would look
    // older and fetch the same catalogue again; compared by minutes, the two are equal and the
    // answer is 304.
    const struct {
        const char* stamp;
        int status;
    } cases[] = {
        {"2024-03-05-09-06", 200}, // a minute before the newest
        {"2024-03-05-09-07", 304}, // the newest's own minute: the kiosk has it already
        {"2024-03-05-10-00", 304},
        {"2023-12-31-23-59", 200},
    };
    for (const auto& c : cases) {
        const Fetched answer = fetch(server.baseUrl() + QLatin1Char('/') + test::kAppUuid + QLatin1Char('/') + QLatin1String(c.stamp));
        EXPECT_EQ(answer.status, c.status) << c.stamp;
        if (c.status == 200) {
            EXPECT_EQ(answer.body, newest) << c.stamp;
        }
    }
    EXPECT_TRUE(server.requestLines().contains(QStringLiteral("127.0.0.1 GET /%1/2024-03-05-09-07 304").arg(test::kAppUuid)));
}

TEST_F(ContentServerTest, ServesPicturesAndRefusesNamesThatLeaveItsFolder)
{
    test::ContentServerProcess server(serverRoot());
    // A name that climbs out of the folder or a stamp that is no date gives 400; a picture or
    // deployment that does not exist gives 404. The slashes are written as %2F so that they reach
    // the server as part of one name instead of being resolved as path steps beforehand.
    const struct {
        QString path;
        int status;
    } cases[] = {
        {QStringLiteral("/images/bottle%20one.jpg"), 200},
        {QStringLiteral("/images/absent.jpg"), 404},
        {QStringLiteral("/images/..%2F..%2Fsecret.txt"), 400},
        {QStringLiteral("/unknown-deployment/2024-03-05-09-07"), 404},
        {QStringLiteral("/%1/yesterday").arg(test::kAppUuid), 400},
        {QStringLiteral("/%1/2024-13-45-09-07").arg(test::kAppUuid), 400},
        {QStringLiteral("/..%2F/2024-03-05-09-07"), 404},
    };
    for (const auto& c : cases) {
        const Fetched answer = fetch(server.baseUrl() + c.path);
        EXPECT_EQ(answer.status, c.status) << c.path.toStdString();
        EXPECT_FALSE(answer.body.contains("secret")) << c.path.toStdString();
    }
    EXPECT_EQ(fetch(server.baseUrl() + QStringLiteral("/images/bottle%20one.jpg")).body, test::pictureBytes());
}

TEST_F(ContentServerTest, AnEmptyPictureStatesItsLengthSoTheConnectionNeedNotCloseToEndIt)
{
    // Ended by a close instead, a client can mistake the answer for a connection lost before it and ask again.
    test::writeFile(serverImage(QStringLiteral("empty.jpg")), QByteArray());
    test::ContentServerProcess server(serverRoot());
    // A plain socket, because the test needs the header lines themselves, and fetch keeps only the
    // status and the body.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(server.port()));
    ASSERT_TRUE(socket.waitForConnected(10000));
    socket.write("GET /images/empty.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The headers may come in several pieces, so it reads until the blank line that ends them, or
    // until nothing comes for ten seconds.
    QByteArray head;
    while (!head.contains("\r\n\r\n") && socket.waitForReadyRead(10000))
        head += socket.readAll();
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nContent-Length: 0\r\n")) << head.toStdString();
}

TEST_F(ContentServerTest, TestAidsCutOrGarbleTheBody)
{
    const QByteArray picture = test::pictureBytes();
    const QString address = QStringLiteral("/images/bottle%20one.jpg");
    {
        test::ContentServerProcess server(serverRoot(), {QStringLiteral("--truncate-after"), QStringLiteral("100")});
        const Fetched answer = fetch(server.baseUrl() + address);
        EXPECT_TRUE(answer.finished); // ended cleanly: the client cannot tell
        EXPECT_EQ(answer.body, picture.left(100));
    }
    {
        test::ContentServerProcess server(serverRoot(), {QStringLiteral("--drop-after"), QStringLiteral("100")});
        // Unlike the cut above, this one breaks the connection, and the client does notice.
        EXPECT_TRUE(fetch(server.baseUrl() + address).failed);
    }
    {
        test::ContentServerProcess server(serverRoot(), {QStringLiteral("--garble-catalogue"), QStringLiteral("--time-zone"), QStringLiteral("UTC")});
        const Fetched answer = fetch(server.baseUrl() + QLatin1Char('/') + test::kAppUuid + QStringLiteral("/2024-01-01-00-00"));
        EXPECT_EQ(answer.status, 200);
        // Every SQLite file starts with these bytes, so without them the body cannot be opened as
        // a catalogue.
        EXPECT_FALSE(answer.body.startsWith("SQLite format 3"));
        EXPECT_EQ(fetch(server.baseUrl() + address).body, picture); // pictures stay as they are
    }
}

// A link out of the root, a pipe, or a deployment's catalogue linked from elsewhere is no file of
// the deployment: none is served (a pipe would hold the answer open), each refusal is logged,
// and a link that stays inside the root is served as its file.
TEST_F(ContentServerTest, ServesOnlyRegularFilesWhoseRealPathLiesInsideItsRoot)
{
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("secret.txt")), serverImage(QStringLiteral("passwd.jpg"))));
    ASSERT_TRUE(QFile::link(serverImage(QStringLiteral("bottle one.jpg")), serverImage(QStringLiteral("again.jpg"))));
    // Opening a pipe to read waits for a writer, and here none ever comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(serverImage(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    // Newer than every catalogue of the deployment, but outside the root.
    const QString outside = home.filePath(QStringLiteral("outside.sqlite"));
    // Two hours later than kMarch5 and so newer than newest.sqlite: a server that followed the
    // link would choose this one. The fragrance's name lets the body check below notice it too.
    test::createCatalogue(outside, test::updateRow(kMarch5 + 7200) + QStringLiteral("insert into fragrance (id, name) values (1, 'secret');"));
    ASSERT_TRUE(QFile::link(outside, QDir(deploymentFolder()).filePath(QStringLiteral("zz-linked.sqlite"))));

    test::ContentServerProcess server(serverRoot(), {QStringLiteral("--time-zone"), QStringLiteral("UTC")});
    const struct {
        QString path;
        int status;
        QByteArray body;
    } cases[] = {
        {QStringLiteral("/images/passwd.jpg"), 404, {}},
        {QStringLiteral("/images/pipe.jpg"), 404, {}},
        {QStringLiteral("/images/again.jpg"), 200, test::pictureBytes()},
        {QStringLiteral("/%1/2024-03-05-09-06").arg(test::kAppUuid), 200, test::readFile(QDir(deploymentFolder()).filePath(QStringLiteral("newest.sqlite")))},
    };
    for (const auto& c : cases) {
        const Fetched answer = fetch(server.baseUrl() + c.path);
        EXPECT_EQ(answer.status, c.status) << c.path.toStdString();
        if (c.status == 200) {
            EXPECT_EQ(answer.body, c.body) << c.path.toStdString();
        }
        EXPECT_FALSE(answer.body.contains("secret")) << c.path.toStdString();
    }
    // The linked catalogue is never asked for by name. Its refusal is logged because the request
    // for a newer catalogue makes the server look through the deployment's folder.
    const QStringList lines = server.requestLines();
    for (const QString& name : {serverImage(QStringLiteral("passwd.jpg")), serverImage(QStringLiteral("pipe.jpg")),
                                QDir(deploymentFolder()).filePath(QStringLiteral("zz-linked.sqlite"))}) {
        EXPECT_TRUE(lines.contains(QStringLiteral("refusing %1: not a regular file inside the root").arg(name))) << qPrintable(lines.join(u'\n'));
    }
}

// Sixty clients dripping a header line every three seconds once held every worker, so kiosks'
// requests timed out: they are cut off at the first pause, and a kiosk is answered meanwhile.
TEST_F(ContentServerTest, SlowClientsAreCutOffAndKiosksAnsweredMeanwhile)
{
    test::ContentServerProcess server(serverRoot());
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 60; ++i) {
        auto client = std::make_unique<QTcpSocket>();
        client->connectToHost(QHostAddress::LocalHost, quint16(server.port()));
        ASSERT_TRUE(client->waitForConnected(5000));
        // The blank line that ends the headers is left out, so each of these requests stays
        // unfinished.
        client->write("GET /images/bottle%20one.jpg HTTP/1.1\r\nHost: kiosk\r\n");
        slow.push_back(std::move(client));
    }
    // The timer fires only while events are processed, which happens during the waits below; the
    // slow clients therefore keep dripping while the kiosk's request is under way.
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (const auto& client : slow)
            client->write("X-Drip: 1\r\n");
    });
    drip.start(3000);
    const Fetched answer = fetch(server.baseUrl() + QStringLiteral("/images/bottle%20one.jpg"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, test::pictureBytes());
    // A socket's state changes only as its events are processed, hence the wait instead of a
    // single look. All sixty must have been disconnected by the server, as the test itself closes
    // none.
    EXPECT_TRUE(test::waitUntil([&] {
        return std::all_of(slow.begin(), slow.end(), [](const auto& client) { return client->state() == QAbstractSocket::UnconnectedState; });
    })) << "a client that pauses within its headers is cut off";
}
