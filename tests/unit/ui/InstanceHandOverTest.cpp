#include "FinderAutomation.h"

#include <QFile>
#include <QLocalServer>

#include <sys/stat.h>

namespace olvy {
namespace {

enum class RuntimeFolder { Private, Shared, Unset };

struct HandOverCase {
    const char* name;
    RuntimeFolder runtime;
};

// The real olvy-finder and the socket through which a second start hands over its address,
// with the runtime folder private to the user, open to everyone, or not set at all.
class InstanceHandOverTest : public FinderAutomationTest, public ::testing::WithParamInterface<HandOverCase> {
protected:
    void adjustEnvironment(QProcessEnvironment& environment) const override
    {
        ::chmod(QFile::encodeName(runtime.path()).constData(), GetParam().runtime == RuntimeFolder::Private ? 0700 : 0777);
        if (GetParam().runtime == RuntimeFolder::Unset)
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }

    // The folder where the instance socket belongs: the runtime folder only when nobody else can enter it.
    QString expectedFolder() const
    {
        return GetParam().runtime == RuntimeFolder::Private ? runtime.path() : home.filePath(QStringLiteral("Preferences/run"));
    }
    // The instance sockets the running program made in `folder`.
    static QStringList sockets(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("olvy-finder-*")}, QDir::System | QDir::Files);
    }
    QString instanceSocket() const
    {
        const QStringList found = sockets(expectedFolder());
        return found.size() == 1 ? QDir(expectedFolder()).filePath(found.first()) : QString();
    }
    bool logShows(const QString& line)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            log += QString::fromUtf8(app.readAllStandardError());
            if (log.contains(line))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    // Writes `bytes` to the running instance as another start would, and waits for its answer
    // or for it to hang up.
    void handOver(const QByteArray& bytes)
    {
        QLocalSocket peer;
        peer.connectToServer(instanceSocket());
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(bytes);
        ASSERT_TRUE(peer.waitForBytesWritten(5000));
        while (peer.state() == QLocalSocket::ConnectedState && !peer.canReadLine() && peer.waitForReadyRead(5000)) { }
    }

    QTemporaryDir runtime;
    QString log;
};

TEST_P(InstanceHandOverTest, TheInstanceSocketIsPrivateAndAStrangerOnTheSharedNameCannotKeepTheKioskFromStarting)
{
    const QString path = instanceSocket();
    ASSERT_FALSE(path.isEmpty()) << sockets(expectedFolder()).join(u' ').toStdString();
    if (GetParam().runtime == RuntimeFolder::Shared) {
        EXPECT_TRUE(sockets(runtime.path()).isEmpty()) << "a folder others can write holds no instance socket";
    }
    const QString name = QFileInfo(path).fileName();
    quit();

    // Another account listens under the same name in the shared temporary folder and in the
    // runtime folder: the kiosk still starts, and hands nothing to them.
    QLocalServer tmpSquatter;
    QLocalServer runtimeSquatter;
    QLocalServer::removeServer(QDir(QDir::tempPath()).filePath(name));
    ASSERT_TRUE(tmpSquatter.listen(QDir(QDir::tempPath()).filePath(name)));
    if (GetParam().runtime != RuntimeFolder::Private) {
        ASSERT_TRUE(runtimeSquatter.listen(QDir(runtime.path()).filePath(name)));
    }
    launch();
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    EXPECT_FALSE(tmpSquatter.hasPendingConnections());
    EXPECT_FALSE(runtimeSquatter.hasPendingConnections());
    EXPECT_EQ(instanceSocket(), path);
    quit();
}

TEST_P(InstanceHandOverTest, ASecondStartHandsItsAddressOverAndBothSidesLogIt)
{
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(OLVY_FINDER_BINARY), {QStringLiteral("olvy:open?code=0815")});
    ASSERT_TRUE(test::finishedCleanly(second));
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("already running: handing open olvy:open?code=0815 over")));
    EXPECT_TRUE(logShows(QStringLiteral("hand-over from a second start: open olvy:open?code=0815")));
    EXPECT_TRUE(logShows(QStringLiteral("opening olvy:open?code=0815")));
}

// The till's start with an address hands it over or ends with a line and a failing status;
// it never becomes a second kiosk (here the socket's place holds a folder).
TEST_P(InstanceHandOverTest, AStartWithAnAddressNobodyTakesEndsWithALineAndNeverBecomesAKiosk)
{
    const QString path = instanceSocket();
    quit();
    ASSERT_TRUE(QDir().mkpath(path));
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(OLVY_FINDER_BINARY), {QStringLiteral("olvy:open?code=0815")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("no running kiosk took olvy:open?code=0815; not starting one for it")));
    QDir(path).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(RuntimeFolders, InstanceHandOverTest,
    ::testing::Values(HandOverCase {"private", RuntimeFolder::Private}, HandOverCase {"shared", RuntimeFolder::Shared},
        HandOverCase {"unset", RuntimeFolder::Unset}),
    [](const ::testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

// A message too long for one command: neither it nor any piece of it is run, and the
// instance goes on taking the next one.
struct LongMessageCase {
    const char* name;
    QByteArray bytes;
    QString logLine;
};

QByteArray openCommandOfLength(int length, const QByteArray& tail)
{
    const QByteArray head = "open olvy:open?code=";
    return head + QByteArray(length - head.size(), 'A') + tail;
}

class InstanceMessageLengthTest : public InstanceHandOverTest {};

TEST_P(InstanceMessageLengthTest, AnOverlongMessageNeverRunsItsRestAsASecondCommand)
{
    const QList<LongMessageCase> cases {
        {"an address cut where a short read would end", openCommandOfLength(4111, "open olvy:open?code=0661\n"),
            QStringLiteral("hand-over message longer than 4112 bytes refused")},
        {"the longest line taken, its address too long", openCommandOfLength(4112, "\n"), QStringLiteral("not opening olvy:open?code=AAAA")},
        {"a line longer than any message", openCommandOfLength(9000, "\nopen olvy:open?code=0662\n"),
            QStringLiteral("hand-over message longer than 4112 bytes refused")},
        {"bytes without a line end", QByteArray(20000, 'A') + "open olvy:open?code=0663",
            QStringLiteral("hand-over message longer than 4112 bytes refused")},
    };
    for (const LongMessageCase& example : cases) {
        SCOPED_TRACE(example.name);
        log.clear();
        handOver(example.bytes);
        EXPECT_TRUE(logShows(example.logLine));
        handOver("open olvy:open?code=0815\n");
        EXPECT_TRUE(logShows(QStringLiteral("opening olvy:open?code=0815")));
        EXPECT_FALSE(log.contains(QStringLiteral("opening olvy:open?code=066"))) << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(PrivateRuntimeFolder, InstanceMessageLengthTest,
    ::testing::Values(HandOverCase {"private", RuntimeFolder::Private}),
    [](const ::testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace olvy
