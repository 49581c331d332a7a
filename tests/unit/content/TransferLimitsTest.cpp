/*
 * Runs transfers against a test server that answers too much, too slowly or not at all, and checks
 * what the limits let through. fetch starts one transfer, gathers its callbacks in an Outcome and
 * waits until it has finished or failed, so a case comes down to comparing one value. The second
 * test drives a Transfer directly, since it has to hold up the main thread between the response
 * and the cancel.
 */
#include "platform/net/Transfer.h"

#include "ContentServerProcess.h"
#include "HostileServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace olvy;
using test::HostileServer;

namespace {

struct Outcome {
    QByteArray body;
    bool finished = false;
    QString failure;
    // Goes by null, not by empty: a failure reported with an empty reason still ends the wait.
    bool over() const { return finished || !failure.isNull(); }
};

Outcome fetch(const QString& address, TransferLimits limits)
{
    // Shared with the callbacks, so that one arriving after the wait has given up still writes
    // into a live object.
    auto outcome = std::make_shared<Outcome>();
    auto transfer = Transfer::create(QUrl(address), {
        .response = {},
        .data = [outcome](const QByteArray& chunk) { outcome->body += chunk; },
        .finished = [outcome] { outcome->finished = true; },
        .failed = [outcome](const QString& reason) { outcome->failure = reason; },
        .refused = {},
    }, limits);
    transfer->start();
    EXPECT_TRUE(test::waitUntil([&] { return outcome->over(); }, 20000)) << address.toStdString();
    return *outcome;
}

TEST(TransferLimitsTest, AnswersBeyondTheLimitsFailNamingTheLimitAndOthersArrive)
{
    HostileServer server;
    const QByteArray small(3000, 's');
    server.on(QStringLiteral("/small"), HostileServer::file(small));
    server.on(QStringLiteral("/slow-small"), HostileServer::slowFile(small, 1000, 30));
    // 3 GiB, 3221225472 bytes, is more than a 32-bit int holds, hence the shift in qint64.
    server.on(QStringLiteral("/stated-huge"), HostileServer::endless(qint64(3) << 30));
    server.on(QStringLiteral("/endless"), HostileServer::endless());
    server.on(QStringLiteral("/drip"), HostileServer::drip(40));
    server.on(QStringLiteral("/pausing"), HostileServer::slowFile(small, 300, 150));
    server.on(QStringLiteral("/mute"), HostileServer::fallSilent({}));
    // The header promises 3000 bytes, 1000 come, then silence: a body already begun has to time
    // out as well.
    server.on(QStringLiteral("/half"), HostileServer::fallSilent(HostileServer::header(200, small.size()) + small.left(1000)));

    struct Case {
        const char* path;
        TransferLimits limits;
        QString failure;      // null: the whole body arrives
        qint64 mostReceived;  // of a failed answer
    };
    // The body limit is inclusive: 3000 bytes pass a limit of 3000 and fail one of 2999. A stated
    // length is judged before body data is handed on, so 0 bytes may arrive; without a stated
    // length, data up to the limit may.
    const std::vector<Case> cases = {
        {"/small", {.maxBodyBytes = 3000}, QString(), 0},
        {"/slow-small", {.maxBodyBytes = 3000, .totalTimeoutMs = 5000}, QString(), 0},
        {"/stated-huge", {.maxBodyBytes = 1 << 20}, QStringLiteral("the answer states 3221225472 bytes, more than the 1048576 accepted"), 0},
        {"/endless", {.maxBodyBytes = 1 << 20}, QStringLiteral("the answer is longer than the 1048576 bytes accepted"), 1 << 20},
        {"/drip", {.totalTimeoutMs = 300}, QStringLiteral("took longer than 0.3 s"), 100},
        {"/small", {.maxBodyBytes = 2999}, QStringLiteral("the answer states 3000 bytes, more than the 2999 accepted"), 0},
        // Each chunk starts the silence limit again: 1.5 s in all, never 1 s without a byte.
        {"/pausing", {.silenceTimeoutMs = 1000}, QString(), 0},
        {"/mute", {.silenceTimeoutMs = 300}, QStringLiteral("nothing arrived for 0.3 s"), 0},
        {"/half", {.silenceTimeoutMs = 300}, QStringLiteral("nothing arrived for 0.3 s"), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome outcome = fetch(server.baseUrl() + QString::fromLatin1(c.path), c.limits);
        // QString compares null and empty as equal, so the checks of `finished` below are needed
        // to tell an arrival from a failure without a reason.
        EXPECT_EQ(outcome.failure, c.failure);
        if (c.failure.isNull()) {
            EXPECT_TRUE(outcome.finished);
            EXPECT_EQ(outcome.body, small);
        } else {
            EXPECT_FALSE(outcome.finished);
            EXPECT_LE(outcome.body.size(), c.mostReceived);
        }
    }
}

TEST(TransferLimitsTest, APouringAnswerIsReadOnlyAChunkAheadOfABusyMainThreadAndTheNextTransferArrives)
{
    HostileServer server;
    const QByteArray small(3000, 's');
    server.on(QStringLiteral("/endless"), HostileServer::endless());
    server.on(QStringLiteral("/small"), HostileServer::file(small));
    bool responded = false;
    TransferEvents events;
    events.response = [&](int) { responded = true; };
    auto pouring = Transfer::create(QUrl(server.baseUrl() + QStringLiteral("/endless")), std::move(events));
    pouring->start();
    ASSERT_TRUE(test::waitUntil([&] { return responded; }, 20000));

    // While the main thread takes nothing, the network thread reads no further than its chunk:
    // what the peer has written is what the sockets' buffers hold, not what it can pour in a second.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(server.bytesSent(), qint64(64) << 20);

    // Its cancel reaches the network thread, which serves the next transfer.
    pouring->cancel();
    const Outcome next = fetch(server.baseUrl() + QStringLiteral("/small"), {});
    EXPECT_TRUE(next.finished);
    EXPECT_EQ(next.body, small);
}

} // namespace
