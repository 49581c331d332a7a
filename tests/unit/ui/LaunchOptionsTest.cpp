/*
 * Starts the real program as a child process and checks it from outside: exit status, output
 * streams, log file and status report. The one-shot tests build an environment with
 * withoutDisplay, hand it to runFinder and compare the FinishedRun that comes back. The log and
 * status tests work on an instance their fixture keeps running: they send it text commands through
 * ok, wait until it has written what they need, tell it to quit and only then judge what it left
 * in its home folder.
 */
#include "FinderAutomation.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace olvy {
namespace {

// The defaults describe a run that never came to an end. No test expects -1 or CrashExit, so a run
// that timed out fails its caller's checks without a flag of its own.
struct FinishedRun {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

// Runs the program to its end with `arguments`, in `environment`; with `errorFile`, standard
// error goes there instead of being read.
FinishedRun runFinder(const QStringList& arguments, const QProcessEnvironment& environment, const QString& errorFile = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The redirection has to be set before start. With it run.err stays empty, and the caller
    // reads the file instead.
    if (!errorFile.isEmpty())
        process.setStandardErrorFile(errorFile);
    process.start(QStringLiteral(OLVY_FINDER_BINARY), arguments);
    FinishedRun run;
    // False comes back after 30 seconds, and also when the program could not be started at all;
    // both return the defaults. The second wait lets the killed child end before the QProcess is
    // destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// No display of any kind: a program that needs one cannot start.
QProcessEnvironment withoutDisplay(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Naming xcb overrides a platform set for the test run itself. With an inherited offscreen the
    // program would start without a display, and the tests would prove nothing about needing one.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The program keeps its files under this folder, so the QTemporaryDir has to outlive the run:
    // its destructor deletes the folder.
    environment.insert(QStringLiteral("OLVY_HOME"), home.path());
    return environment;
}

// A file that cannot be opened reads as empty text, so a caller may poll for a log before the
// program has created it.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// UTC time to the millisecond, then a space. Without the multiline option ^ matches only at the
// very start of the text, so on a whole file this checks the first line alone.
const QRegularExpression kStamp(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )"));

} // namespace

// Both options must be answered before a display is opened; under xcb without a display Qt aborts
// the program, which the exit status would show. The version pattern takes two or three number
// parts, as in "olvy-finder 1.4" or "olvy-finder 1.4.2", with no other text around them.
TEST(LaunchOptionsTest, HelpAndVersionAnswerWithoutADisplay)
{
    QTemporaryDir home;
    const FinishedRun help = runFinder({QStringLiteral("--help")}, withoutDisplay(home));
    EXPECT_EQ(help.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    for (const char* option : {"--kiosk", "--automation <name>", "--gallery", "--log-file <path>", "--status", "--json", "--version"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option << "\n"
                                                              << help.out.toStdString();

    const FinishedRun version = runFinder({QStringLiteral("--version")}, withoutDisplay(home));
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^olvy-finder \d+\.\d+(\.\d+)?\n$)")).match(version.out).hasMatch())
        << version.out.toStdString();
}

TEST(LaunchOptionsTest, AWrongCommandLineIsNamedAndEndsWithStatusTwo)
{
    QTemporaryDir home;
    // Only the last case uses this environment. The others keep xcb without a display, so they
    // also prove that the error is found before Qt is asked for a window system.
    const QProcessEnvironment offscreen = [&] {
        QProcessEnvironment environment = withoutDisplay(home);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }();
    const struct {
        QStringList arguments;
        QProcessEnvironment environment;
        const char* message;
    } cases[] = {
        // Read before any display is asked for.
        {{QStringLiteral("--bogus")}, withoutDisplay(home), "Unknown option 'bogus'."},
        {{QStringLiteral("--json")}, withoutDisplay(home), "--json goes with --status."},
        {{QStringLiteral("olvy:open?code=1"), QStringLiteral("olvy:open?code=2")}, withoutDisplay(home),
            "Only one address can be opened at a time."},
        // With one of Qt's own options, once Qt has taken it.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")}, offscreen, "Unknown option 'bogus'."},
    };
    for (const auto& c : cases) {
        const FinishedRun run = runFinder(c.arguments, c.environment);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << c.message;
        // Status 2 marks a wrong command line and cannot be mixed up with the -1 that runFinder
        // leaves after a timeout.
        EXPECT_EQ(run.exitCode, 2) << c.message << "\n"
                                   << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
    }
}

TEST(LaunchOptionsTest, LinesToTheJournalCarryTheirPriorityAndOtherwiseTheirTimeAndLevel)
{
    QTemporaryDir home;
    const QString errorFile = home.filePath(QStringLiteral("stderr"));
    // The file must exist before the program starts, because its device and inode numbers go into
    // the environment. The unnamed QFile closes it again at the end of the statement.
    QFile(errorFile).open(QIODevice::WriteOnly);
    struct stat status { };
    ASSERT_EQ(stat(QFile::encodeName(errorFile).constData(), &status), 0);
    // systemd sets JOURNAL_STREAM to the device and inode of the stream it connected to the
    // journal, as "device:inode". With the numbers of the error file, say "2049:77", the program
    // finds its own standard error there and takes it for the journal.
    const QString journalStream = QStringLiteral("%1:%2").arg(qulonglong(status.st_dev)).arg(qulonglong(status.st_ino));
    // On the command line -platform wins over the QT_QPA_PLATFORM=xcb from withoutDisplay, so Qt
    // can start here although there is no display.
    const QStringList arguments{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")};

    QProcessEnvironment environment = withoutDisplay(home);
    environment.insert(QStringLiteral("JOURNAL_STREAM"), journalStream);
    ASSERT_EQ(runFinder(arguments, environment, errorFile).exitCode, 2);
    const QString journal = readText(errorFile);
    // Qt may have written warnings first, so the message must be either the whole text or the last
    // line after a line break. Priority 3 is the syslog level for errors.
    EXPECT_TRUE(journal.endsWith(QLatin1String("\n<3>Unknown option 'bogus'.\n")) || journal == QLatin1String("<3>Unknown option 'bogus'.\n"))
        << journal.toStdString();
    // Qt's own warnings too, each line with its priority and nothing else.
    for (const QString& line : journal.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[3-7]>[^<]")).match(line).hasMatch()) << line.toStdString();

    // Another stream's numbers (standard error handed on to a pipe or a file): the lines say
    // when they were written.
    environment.insert(QStringLiteral("JOURNAL_STREAM"), QStringLiteral("%1:%2").arg(qulonglong(status.st_dev)).arg(qulonglong(status.st_ino) + 1));
    // Opening the error file for this run empties it, so the text read next holds nothing of the
    // journal run. The inode in the variable is now one too high and no longer names this file.
    ASSERT_EQ(runFinder(arguments, environment, errorFile).exitCode, 2);
    const QString stamped = readText(errorFile);
    EXPECT_TRUE(kStamp.match(stamped).hasMatch()) << stamped.toStdString();
    EXPECT_TRUE(stamped.endsWith(QLatin1String("Z error: Unknown option 'bogus'.\n"))) << stamped.toStdString();
}

// A kiosk without a journal keeps its log in a file of its own.
class LogFileTest : public FinderAutomationTest {
protected:
    QString logPath() const { return home.filePath(QStringLiteral("log/olvy.log")); }
    QStringList launchArguments() const override
    {
        // The program is handed a path in a folder that does not exist in a fresh home, so the
        // folder is made while the arguments are put together. mkpath also succeeds when the
        // folder is already there.
        QDir().mkpath(QFileInfo(logPath()).absolutePath());
        return {QStringLiteral("--log-file"), logPath()};
    }
};

TEST_F(LogFileTest, TheLaunchAndItsDataCheckAreInTheFileWithTimeAndLevel)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    // The line comes some time after the start, so the file is polled for up to 30 seconds.
    // Quitting earlier could end the program before the line is written.
    ASSERT_TRUE(QTest::qWaitFor([this] { return readText(logPath()).contains(QLatin1String("we failed, but we don't really care... much")); }, 30000))
        << readText(logPath()).toStdString();
    ASSERT_TRUE(ok(QStringLiteral("quit")));
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    const QStringList lines = readText(logPath()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Gives the first line holding the text, or an empty string when there is none. An empty
    // string does not match kStamp, so a missing line fails the same check as one without its
    // time.
    const auto lineWith = [&](const QString& text) {
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
        return found == lines.end() ? QString() : *found;
    };
    EXPECT_TRUE(lineWith(QStringLiteral("Z info: dictionary = ")).contains(kStamp)) << lines.join('\n').toStdString();
    EXPECT_TRUE(lineWith(QStringLiteral("Z info: http://127.0.0.1:0/")).contains(kStamp)) << lines.join('\n').toStdString();
    EXPECT_TRUE(lineWith(QStringLiteral("Z info: we failed, but we don't really care... much")).contains(kStamp))
        << lines.join('\n').toStdString();
}

} // namespace olvy

namespace olvy {
namespace {

using StatusTest = FinderAutomationTest;

TEST_F(StatusTest, StatusTellsWhatTheKioskLastDidWithoutADisplay)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    // The status run further down is a separate process that can report only what is on disk, so
    // the kiosk gets time to write this file before it is told to quit.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(home.filePath(QStringLiteral("Documents/content_state.json"))); }, 30000));
    ASSERT_TRUE(ok(QStringLiteral("quit")));
    ASSERT_TRUE(app.waitForFinished(10000));
    ASSERT_EQ(app.exitCode(), 0);

    QProcessEnvironment bare = withoutDisplay(home);
    // The status run gets the same home and the same bundle folder as the kiosk, so both look at
    // the same state and the same delivered data.
    bare.insert(QStringLiteral("OLVY_BUNDLE_DIR"), environment.value(QStringLiteral("OLVY_BUNDLE_DIR")));
    const FinishedRun text = runFinder({QStringLiteral("--status")}, bare);
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // This must stop the test on a mismatch, because the lines are read by index below.
    ASSERT_EQ(lines.size(), 5) << text.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("configuration: %1/perfume-config.plist").arg(bare.value(QStringLiteral("OLVY_BUNDLE_DIR"))));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^catalogue: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ, \d+ fragrances, as delivered with the program$)"))
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
    // Nothing can be reached at port 0, so the check fails in the same way with or without a
    // network.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^last check: \S+Z: data check: server unreachable \(127\.0\.0\.1 port 0\): .+$)"))
                    .match(lines[2])
                    .hasMatch())
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("pictures: "))) << lines[3].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^analytics: [1-9]\d* hits waiting, 0 dropped$)")).match(lines[4]).hasMatch())
        << lines[4].toStdString();

    const FinishedRun json = runFinder({QStringLiteral("--status"), QStringLiteral("--json")}, bare);
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    // Text that is not JSON becomes an empty object. Its missing values read as false, 0 and empty
    // strings, so the checks below fail instead of crashing.
    const QJsonObject status = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonObject catalogue = status.value(QStringLiteral("catalogue")).toObject();
    EXPECT_TRUE(catalogue.value(QStringLiteral("installed")).toBool());
    EXPECT_GT(catalogue.value(QStringLiteral("fragrances")).toInt(), 0);
    EXPECT_EQ(catalogue.value(QStringLiteral("source")).toString(), QLatin1String("bundle"));
    EXPECT_TRUE(status.value(QStringLiteral("last_check")).toObject().value(QStringLiteral("outcome")).toString().startsWith(QLatin1String("data check: server unreachable")));
    EXPECT_GT(status.value(QStringLiteral("analytics")).toObject().value(QStringLiteral("waiting")).toInt(), 0);
    // Reading the state changed nothing the kiosk keeps.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Documents/newDatabase.sqlite"))));
}

} // namespace
} // namespace olvy
