/*
 * Checks that work given to runOnMainThread runs immediately on the main thread, but waits for the
 * event loop when it comes from another thread.
 */
#include "platform/foundation/MainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace olvy;

namespace {

QCoreApplication& application()
{
    // Static because QCoreApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "foundation_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

TEST(MainThreadTest, RunsAtOnceOnTheMainThreadAndQueuesFromOthers)
{
    QCoreApplication& app = application();
    bool ranAtOnce = false;
    runOnMainThread([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);

    std::vector<QThread*> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            runOnMainThread([&] { ranOn.push_back(QThread::currentThread()); });
    });
    // Joined first, so ranOn is read without a race.
    worker.join();
    EXPECT_TRUE(ranOn.empty());  // queued, not run on the worker
    QCoreApplication::processEvents();
    ASSERT_EQ(ranOn.size(), 3u);
    for (QThread* thread : ranOn)
        EXPECT_EQ(thread, app.thread());
}

} // namespace
