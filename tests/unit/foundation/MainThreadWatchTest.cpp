/*
 * Drives the stall watch by hand, telling it of tasks, events and loop waits while the test thread
 * sleeps, and reads the result back from the captured log. The watch runs from SetUp to TearDown
 * with a limit of 50 ms, so sleeps of 60 ms and more inside a task or event must be logged and
 * those of 20 ms must not.
 */
#include "platform/foundation/MainThreadWatch.h"
#include "platform/foundation/SystemLog.h"

#include <QEvent>
#include <QObject>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace olvy;
using namespace std::chrono_literals;

namespace {

class MainThreadWatchTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadWatch::start(50ms); }
    void TearDown() override { MainThreadWatch::stop(); }

    // The stall lines logged so far, each as its milliseconds and what it names.
    QList<std::pair<int, QString>> stalls() const
    {
        QList<std::pair<int, QString>> found;
        // The optional "over" lets the line of a hang still running match too; its second part
        // then keeps the suffix, as in "printing, still running".
        static const QRegularExpression line(QStringLiteral("^main thread stalled for (?:over )?(\\d+) ms in (.*)$"));
        for (const QString& text : log.lines()) {
            if (const QRegularExpressionMatch match = line.match(text); match.hasMatch())
                found.append({match.captured(1).toInt(), match.captured(2)});
        }
        return found;
    }

    SystemLog::Capture log;
};

// The main thread busy for `duration` without taking up an event.
void busyFor(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

} // namespace

TEST_F(MainThreadWatchTest, AStallIsLoggedOnceWithWhatTheMainThreadWasDoing)
{
    {
        const MainThreadWatch::Task task("checking the catalogue");
        busyFor(80ms);
    }
    // An event's own stall names its type and receiver; a task inside it names itself.
    QTimer receiver;
    QEvent event(QEvent::Timer);
    {
        const MainThreadWatch::Event delivered(&receiver, &event);
        busyFor(70ms);
        // Starting the task closes the event's own share: 70 ms go to the event and 60 ms to the
        // task, as two stalls rather than one of 130.
        const MainThreadWatch::Task task("reading a picture");
        busyFor(60ms);
    }
    const auto found = stalls();
    ASSERT_EQ(found.size(), 3) << log.lines().join(u'\n').toStdString();
    // Lower bounds alone, because a sleep may last longer than asked but not shorter.
    EXPECT_GE(found[0].first, 80);
    EXPECT_EQ(found[0].second, QStringLiteral("checking the catalogue"));
    EXPECT_GE(found[1].first, 70);
    EXPECT_EQ(found[1].second, QStringLiteral("Timer for QTimer"));
    EXPECT_GE(found[2].first, 60);
    EXPECT_EQ(found[2].second, QStringLiteral("reading a picture"));
    EXPECT_EQ(MainThreadWatch::stallCount(), 3);
    EXPECT_GE(MainThreadWatch::worstStallMs(), 80);
}

TEST_F(MainThreadWatchTest, ShortStepsAndTheLoopsOwnWaitsAreNoStalls)
{
    // Together these take at least 100 ms, twice the limit, yet each task is measured on its own.
    for (int i = 0; i < 5; ++i) {
        const MainThreadWatch::Task task("a short step");
        busyFor(20ms);
    }
    MainThreadWatch::loopWaits();
    std::this_thread::sleep_for(150ms); // waiting for an event, as the loop does
    MainThreadWatch::loopWakes();
    {
        const MainThreadWatch::Task task("a short step");
        busyFor(20ms);
    }
    // The GLib-based loop delivers the event that woke it before it says it woke.
    MainThreadWatch::loopWaits();
    std::this_thread::sleep_for(150ms);
    QTimer receiver;
    QEvent event(QEvent::Timer);
    {
        // The start of the event has to end the wait, or the 150 ms before it would count as a
        // stall.
        const MainThreadWatch::Event delivered(&receiver, &event);
        busyFor(20ms);
    }
    MainThreadWatch::loopWakes();
    EXPECT_TRUE(stalls().isEmpty()) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(MainThreadWatch::worstStallMs(), 0);
}

TEST_F(MainThreadWatchTest, AHangIsLoggedWhileItLastsAndNotAgainWhenItEnds)
{
    {
        const MainThreadWatch::Task task("printing");
        // The line has to be written during this sleep, once the stall has reached 1000 ms; the
        // task's end at about 1300 ms must add no second one.
        busyFor(1300ms);
    }
    const auto found = stalls();
    ASSERT_EQ(found.size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_GE(found[0].first, 1000);
    EXPECT_TRUE(log.lines().last().startsWith(QStringLiteral("main thread stalled for over ")));
    EXPECT_EQ(found[0].second, QStringLiteral("printing, still running"));
}
