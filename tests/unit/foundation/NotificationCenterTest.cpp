/*
 * Checks that NotificationCenter calls the observers of a name in the order they were added, and
 * that observers can be added and removed while posts are under way, from within a handler or from
 * several threads.
 */
#include "platform/foundation/NotificationCenter.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace olvy;

namespace {

TEST(NotificationCenterTest, DeliversByNameInOrderAndStopsAfterRemoval)
{
    NotificationCenter center;
    QStringList calls;
    const auto first = center.addObserver(QStringLiteral("a"), [&] { calls << QStringLiteral("first"); });
    center.addObserver(QStringLiteral("a"), [&] { calls << QStringLiteral("second"); });
    center.addObserver(QStringLiteral("b"), [&] { calls << QStringLiteral("other"); });
    center.post(QStringLiteral("a"));
    // The first post reaches both observers of "a", the second only the remaining one, which gives
    // first, second, second.
    center.removeObserver(first);
    center.post(QStringLiteral("a"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("second")}));
}

TEST(NotificationCenterTest, AHandlerMayRemoveItselfWhilePosted)
{
    NotificationCenter center;
    int calls = 0;
    // Declared before the handler, which captures it by reference and reads the value assigned
    // once addObserver has returned.
    NotificationCenter::Token token = 0;
    token = center.addObserver(QStringLiteral("once"), [&] {
        ++calls;
        center.removeObserver(token);
    });
    center.post(QStringLiteral("once"));
    center.post(QStringLiteral("once"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, ThreadsAddRemoveAndPostAtOnce)
{
    NotificationCenter center;
    // Atomic because the four threads post at the same time and their handlers may overlap.
    std::atomic<int> steady = 0;
    center.addObserver(QStringLiteral("tick"), [&] { ++steady; });
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                // Each round changes the observer list while other threads may be posting the same
                // name. With 4 threads of 2000 rounds, the steady observer must count 8000.
                const auto token = center.addObserver(QStringLiteral("tick"), [] {});
                center.post(QStringLiteral("tick"));
                center.removeObserver(token);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The long-lived observer saw every post, however the others came and went.
    EXPECT_EQ(steady.load(), kThreads * kRounds);
}

} // namespace
