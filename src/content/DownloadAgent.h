#pragma once

#include "platform/net/Transfer.h"

#include <QString>
#include <QUrl>

#include <memory>

class QSaveFile;

namespace olvy {

class DownloadAgent;

// The receiver of a download's outcome.
class DownloadAgentProtocol {
public:
    virtual ~DownloadAgentProtocol() = default;
    // The whole body is in the file; called on a background thread of its own.
    virtual void downloadSucceded(DownloadAgent& agent) = 0;
    // The server answered with a status other than 200, or the transfer failed; main thread.
    virtual void downloadFailed(DownloadAgent& agent) = 0;
};

// Fetches one file over HTTP into a path. Only an answer with status 200 is kept, and the body
// goes to a temporary file beside the path that is renamed over it once the last byte has
// arrived: the path never holds half a file, and a cancelled or broken transfer leaves nothing.
class DownloadAgent : public std::enable_shared_from_this<DownloadAgent> {
public:
    static std::shared_ptr<DownloadAgent> create();
    ~DownloadAgent();
    DownloadAgent(const DownloadAgent&) = delete;
    DownloadAgent& operator=(const DownloadAgent&) = delete;

    // Starts fetching `url` into `path` and returns at once; the events arrive on the main
    // thread. `delegate` must outlive the transfer. An answer beyond `limits` is refused with
    // one log line and reported as a failure.
    void downloadDataFrom(const QUrl& url, const QString& path, DownloadAgentProtocol* delegate, TransferLimits limits = {});
    // Ends the transfer without a word to the delegate and discards what was received.
    // Main thread.
    void cancel();

    const QString& saveFileLocation() const { return m_saveFileLocation; }
    // Why the download gave no file, for the log: "nothing new (304)", "the server answered
    // 500", "server unreachable (HOST port N): ...", "TLS refused (...): ..."; empty after a
    // success, and after a refusal for the limits (which logs a line of its own).
    const QString& failure() const { return m_failure; }
    // The status of the answer, 0 until one came.
    int statusCode() const { return m_statusCode; }
    bool success() const { return m_success; }
    // The detached signature the server sent with the body ("X-Olvy-Signature", base64);
    // empty when it sent none.
    const QByteArray& signature() const { return m_signature; }

private:
    DownloadAgent() = default;
    void receivedResponse(int statusCode);
    void receivedData(const QByteArray& chunk);
    void finished();
    void failed(const QString& reason);
    void discardFile();

    std::shared_ptr<Transfer> m_dataConnection;
    QString m_saveFileLocation;
    DownloadAgentProtocol* m_downloadDelegate = nullptr;
    bool m_success = false;
    QByteArray m_signature;
    QString m_failure;
    int m_statusCode = 0;
    std::unique_ptr<QSaveFile> m_file;
};

} // namespace olvy
