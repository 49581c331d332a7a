#include "platform/foundation/SystemLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace olvy;

namespace {

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The file is closed again however the test ends.
struct LogFile {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("olvy.log"));
    ~LogFile() { SystemLog::closeFile(); }
};

} // namespace

TEST(SystemLogTest, EachLineCarriesItsUtcTimeAndLevelBeforeTheTextAsWritten)
{
    const QRegularExpression stamped(QStringLiteral(R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z) (\w+): (.*)$)"));
    const struct {
        SystemLog::Priority priority;
        const char* name;
    } cases[] = {
        {SystemLog::Priority::Error, "error"},
        {SystemLog::Priority::Warning, "warning"},
        {SystemLog::Priority::Notice, "notice"},
        {SystemLog::Priority::Info, "info"},
        {SystemLog::Priority::Debug, "debug"},
    };
    const QString text = QStringLiteral("we failed, but we don't really care... much");
    for (const auto& c : cases) {
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        const QRegularExpressionMatch match = stamped.match(SystemLog::stampedLine(text, c.priority));
        ASSERT_TRUE(match.hasMatch()) << c.name;
        const QDateTime time = QDateTime::fromString(match.captured(1), Qt::ISODateWithMs);
        EXPECT_EQ(time.timeSpec(), Qt::UTC);
        EXPECT_GE(time, before);
        EXPECT_LE(time, QDateTime::currentDateTimeUtc());
        EXPECT_EQ(match.captured(2), QLatin1String(c.name));
        EXPECT_EQ(match.captured(3), text);
    }
}

TEST(SystemLogTest, ACaptureSeesTheTextAloneWhateverThePriority)
{
    SystemLog::Capture capture;
    SystemLog::error(QStringLiteral("no new database"));
    SystemLog::write(QStringLiteral("dictionary = {}"));
    EXPECT_EQ(capture.lines(), (QStringList{QStringLiteral("no new database"), QStringLiteral("dictionary = {}")}));
}

TEST(SystemLogTest, TheLogFileGetsStampedLinesAppendedToWhatItHeld)
{
    LogFile log;
    {
        QFile earlier(log.path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier run's line\n");
    }
    ASSERT_FALSE(SystemLog::openFile(log.path, 1 << 20, 2));
    SystemLog::warning(QStringLiteral("update: server unreachable"));
    SystemLog::closeFile();
    SystemLog::write(QStringLiteral("after closing: standard error only"));

    const QStringList lines = linesOf(log.path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QLatin1String("an earlier run's line"));
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("Z warning: update: server unreachable"))) << lines[1].toStdString();
}

TEST(SystemLogTest, TheLogFileIsRotatedAtItsSizeAndKeepsOnlyTheNewestFiles)
{
    LogFile log;
    constexpr qint64 kMaxBytes = 4096;
    ASSERT_FALSE(SystemLog::openFile(log.path, kMaxBytes, 2));
    // About 60 bytes a line: some 65 lines a file, so 500 lines rotate several times.
    constexpr int kLines = 500;
    for (int index = 0; index < kLines; ++index)
        SystemLog::write(QStringLiteral("line %1 of the rotation").arg(index, 4, 10, QLatin1Char('0')));
    SystemLog::closeFile();

    EXPECT_FALSE(QFile::exists(log.path + QStringLiteral(".3")));
    QStringList all;
    for (const QString& name : {log.path + QStringLiteral(".2"), log.path + QStringLiteral(".1"), log.path}) {
        ASSERT_TRUE(QFile::exists(name)) << name.toStdString();
        EXPECT_LE(QFileInfo(name).size(), kMaxBytes) << name.toStdString();
        all += linesOf(name);
    }
    // The three files hold the newest lines, in order, none cut.
    ASSERT_GT(all.size(), 2 * 60);
    for (qsizetype index = 0; index < all.size(); ++index) {
        const int number = kLines - int(all.size()) + int(index);
        EXPECT_TRUE(all[index].endsWith(QStringLiteral("info: line %1 of the rotation").arg(number, 4, 10, QLatin1Char('0'))))
            << all[index].toStdString();
    }
}

TEST(SystemLogTest, LinesOfSeveralThreadsNeverInterleaveInTheFile)
{
    LogFile log;
    ASSERT_FALSE(SystemLog::openFile(log.path, 1 << 20, 1));
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([thread] {
            for (int index = 0; index < 200; ++index)
                SystemLog::write(QStringLiteral("thread %1 line %2 %3").arg(thread).arg(index).arg(QString(100, QLatin1Char('x'))));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    SystemLog::closeFile();
    const QStringList lines = linesOf(log.path);
    ASSERT_EQ(lines.size(), 800);
    const QRegularExpression whole(QStringLiteral(R"(^\S+Z info: thread \d line \d+ x{100}$)"));
    for (const QString& line : lines)
        EXPECT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

TEST(SystemLogTest, AFolderThatCannotBeWrittenIsNamedAndTheLogGoesOn)
{
    QTemporaryDir folder;
    const auto error = SystemLog::openFile(folder.filePath(QStringLiteral("missing/olvy.log")), 4096, 1);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
    SystemLog::Capture capture;
    SystemLog::write(QStringLiteral("still logged"));
    EXPECT_TRUE(capture.contains(QStringLiteral("still logged")));
}
