/*
 * Checks that a crash survives the process it killed. A child program dies in a chosen way and
 * leaves its outbox and crash journal in a shared home; a client started here on the same home
 * moves the journal's report into the outbox and uploads it after the earlier screen view. A
 * second test feeds in a handwritten journal with an incomplete last line.
 */
#include "platform/analytics/Analytics.h"
#include "platform/analytics/CrashJournal.h"

#include "AnalyticsTestSupport.h"
#include "Collector.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

namespace olvy {
namespace {

using test::Collector;
using test::eventually;

// One way to die and the report expected from it: the mode is the child's argument, the kind
// arrives as the hit's action, and the details arrive together with the description as its fields.
struct CrashCase {
    const char* mode;
    const char* kind;
    const char* description;
    QMap<QString, QString> details;
};

// Runs the stand-in application until it dies the way `mode` says.
void crashChild(const test::TemporaryHome& home, const char* mode)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Child and test must share this folder, because the next client looks there for what the
    // child left.
    environment.insert(QStringLiteral("OLVY_HOME"), home.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(ANALYTICS_CRASH_CHILD), {QString::fromLatin1(mode)});
    // A failed ASSERT leaves only this helper; the calling test continues. It also fails when the
    // child could not be started.
    ASSERT_TRUE(child.waitForFinished(20000));
    // An unknown mode makes the child exit normally with code 3, which is caught here.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

// A dying kiosk leaves exactly one error report, which the next start sends with the screen
// view recorded before it.
TEST(CrashReportTest, ADyingProcessLeavesOneErrorHitThatTheNextStartSends)
{
    const CrashCase cases[] = {
        {"throw", "uncaught_exception", "wheel segment out of range", {{"exception_type", "std::runtime_error"}}},
        {"throw_int", "uncaught_exception", "exception of a type not derived from std::exception",
         {{"exception_type", "int"}}},
        {"terminate", "terminate", "std::terminate called without an active exception", {}},
        {"segfault", "signal", "SIGSEGV", {{"signal", "SIGSEGV"}, {"address", "0x0"}}},
        {"abort", "signal", "SIGABRT", {{"signal", "SIGABRT"}}},
    };
    for (const CrashCase& crash : cases) {
        SCOPED_TRACE(crash.mode);
        test::TemporaryHome home;
        crashChild(home, crash.mode);

        Collector collector;
        Analytics nextStart(Analytics::defaultOutboxPath());
        nextStart.setUploadPolicy(test::quickUploads());
        nextStart.setEndpoint(collector.url());
        // The child flushed its screen view before dying, so the outbox does not start out empty
        // and reaching 0 means the hits were uploaded.
        ASSERT_TRUE(eventually([&] { return test::outboxCount(nextStart.outboxPath()) == 0; }));

        const std::vector<QJsonObject> hits = collector.acceptedHits();
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].value("type"), "screenview");
        const QJsonObject& error = hits[1];
        EXPECT_EQ(error.value("type"), "exception");
        EXPECT_EQ(error.value("action").toString(), QString::fromLatin1(crash.kind));
        EXPECT_EQ(error.value("tracking_id"), "UA-crash");
        EXPECT_EQ(error.value("screen_name"), "Wheel");
        // Compared as a whole, so a detail too many fails as well as one missing.
        QJsonObject fields = fieldsToJson(crash.details);
        fields.insert("description", QString::fromLatin1(crash.description));
        EXPECT_EQ(error.value("fields").toObject(), fields);
        EXPECT_TRUE(QDir(CrashJournal::directoryFor(nextStart.outboxPath())).isEmpty());
    }
}

// A line cut short when the process died is left out; complete lines are kept.
TEST(CrashReportTest, TornJournalLineIsIgnored)
{
    test::TemporaryHome home;
    const QString directory = CrashJournal::directoryFor(Analytics::defaultOutboxPath());
    QDir().mkpath(directory);
    QFile journal(QDir(directory).filePath(QStringLiteral("1-1.journal")));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    // The first record ends with a newline and counts. The second breaks off inside its second
    // field with no newline.
    journal.write("1700000000000\tsignal\tUA-1\tHome\tSIGBUS\tsignal=SIGBUS\n1700000000001\tsig");
    journal.close();

    Analytics nextStart(Analytics::defaultOutboxPath());
    nextStart.flush();
    EXPECT_EQ(test::outboxCount(nextStart.outboxPath()), 1);
    // The journal is deleted even though part of it was unusable, so the torn line is not met
    // again at the next start.
    EXPECT_FALSE(journal.exists());
}

} // namespace
} // namespace olvy
