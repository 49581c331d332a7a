#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QNetworkReply;

namespace olvy {

// What a transfer reports, one call per event, always on the main thread.
// After `finished` or `failed` (or a cancel) no further event follows and the
// handlers are released, so anything they capture lives exactly as long as the transfer.
struct TransferEvents {
    std::function<void(int statusCode)> response;
    std::function<void(const QByteArray& chunk)> data;
    std::function<void()> finished;
    std::function<void(const QString& error)> failed;
};

// One HTTP GET with per-event delivery. Created idle; start() hands the request to the
// main thread and returns at once, so events arrive there whichever thread started it.
// The response event comes once, before the first chunk, with the status of the final answer
// (redirects followed). A status other than 2xx is an answer, not a failure: it is reported as
// a response and ends with `finished`. A failure is no answer, a broken connection, a body cut
// short or an address that is not a valid one.
class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    static std::shared_ptr<Transfer> create(QUrl url, TransferEvents events);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    const QUrl& url() const { return m_url; }
    void start();
    // No event is delivered once cancel() has returned on the main thread; from another thread,
    // none after the main thread next runs. Safe to call at any time, also twice.
    void cancel();

private:
    Transfer(QUrl url, TransferEvents events);
    void begin();
    void deliverResponse();
    void deliverData(const QByteArray& chunk);
    void end();
    void release();

    const QUrl m_url;
    TransferEvents m_events;
    QNetworkReply* m_reply = nullptr;
    bool m_responded = false;
    std::atomic<bool> m_cancelled = false;
};

} // namespace olvy
