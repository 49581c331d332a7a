#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

class QTimer;

#include <atomic>
#include <functional>
#include <memory>

namespace olvy {

// What a transfer reports, one call per event, always on the main thread.
// After `finished` or `failed` (or a cancel) no further event follows and the
// handlers are released, so anything they capture lives exactly as long as the transfer.
struct TransferEvents {
    std::function<void(int statusCode)> response;
    std::function<void(const QByteArray& chunk)> data;
    std::function<void()> finished;
    std::function<void(const QString& error)> failed;
    // The answer went beyond the transfer's limits (the reason names the limit); without this
    // handler, `failed` is told instead.
    std::function<void(const QString& reason)> refused;
};

// What a transfer accepts before it gives up. A peer must not be able to fill the memory or the
// disk, or hold a transfer open for ever by sending a byte now and then.
struct TransferLimits {
    qint64 maxBodyBytes = -1;    // -1: no limit; refused early when Content-Length says more
    int totalTimeoutMs = 0;      // 0: no limit on the whole transfer
    // The longest wait for the header or the next chunk; 0: no limit.
    int silenceTimeoutMs = 60000;
};

// One HTTP GET with per-event delivery. Created idle; start() hands the request to the
// main thread and returns at once, so events arrive there whichever thread started it.
// The response event comes once, before the first chunk, with the status of the final answer
// (redirects followed). A status other than 2xx is an answer, not a failure: it is reported as
// a response and ends with `finished`. A failure is no answer, a broken connection, a body cut
// short, an address that is not a valid one, or an answer beyond the transfer's limits (its
// failure then names the limit).
class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    static std::shared_ptr<Transfer> create(QUrl url, TransferEvents events, TransferLimits limits = {});
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    const QUrl& url() const { return m_url; }
    // A header of the final answer, once the response event has come; empty when absent.
    QByteArray responseHeader(const QByteArray& name) const;
    void start();
    // No event is delivered once cancel() has returned on the main thread; from another thread,
    // none after the main thread next runs. Safe to call at any time, also twice.
    void cancel();

private:
    Transfer(QUrl url, TransferEvents events, TransferLimits limits);
    void begin();
    // Fails the transfer once nothing has arrived for the silence limit.
    void watchSilence();
    // Ends the transfer as failed with `reason`.
    void fail(const QString& reason);
    // Ends the transfer as refused for its limits.
    void refuse(const QString& reason);
    // Fails the transfer when its answer is beyond the limits; returns whether it did.
    bool exceedsLimits(qint64 incomingBytes);
    void deliverResponse();
    void deliverData(const QByteArray& chunk);
    void end();
    void release();

    const QUrl m_url;
    TransferEvents m_events;
    const TransferLimits m_limits;
    QNetworkReply* m_reply = nullptr;
    // The reply's timers: the whole transfer's limit and the silence limit, when set.
    QTimer* m_deadline = nullptr;
    QTimer* m_silence = nullptr;
    qint64 m_received = 0;  // body bytes delivered so far
    QList<QNetworkReply::RawHeaderPair> m_headers;
    bool m_responded = false;
    std::atomic<bool> m_cancelled = false;
};

} // namespace olvy
