/*
 * Runs one HTTP download as a chain of transfer events. receivedResponse() decides by the status
 * whether the body is wanted, receivedData() writes it to a QSaveFile, and finished() commits that
 * file and reports success. m_success carries the decision from the first event to the later ones.
 * Agent and transfer hold each other through the handlers, so each way a transfer ends resets
 * m_dataConnection to break that cycle.
 */
#include "DownloadAgent.h"

#include "content/BackgroundThread.h"
#include "platform/foundation/SystemLog.h"
#include "platform/net/Transfer.h"

#include <QSaveFile>

namespace olvy {

std::shared_ptr<DownloadAgent> DownloadAgent::create()
{
    return std::shared_ptr<DownloadAgent>(new DownloadAgent());
}

DownloadAgent::~DownloadAgent()
{
    if (m_dataConnection)
        m_dataConnection->cancel();
    discardFile();
}

void DownloadAgent::downloadDataFrom(const QUrl& url, const QString& path, DownloadAgentProtocol* delegate, TransferLimits limits)
{
    m_downloadDelegate = delegate;
    m_saveFileLocation = path;
    // The handlers hold the agent, so it lives as long as its transfer does.
    const auto self = shared_from_this();
    m_dataConnection = Transfer::create(url, {
                                                 .response = [self](int statusCode) { self->receivedResponse(statusCode); },
                                                 .data = [self](const QByteArray& chunk) { self->receivedData(chunk); },
                                                 .finished = [self] { self->finished(); },
                                                 .failed = [self](const QString& reason) { self->failed(reason); },
                                                 .refused = [self](const QString& reason) {
            SystemLog::warning(QStringLiteral("update refused: %1").arg(reason));
            self->failed({}); },
                                             },
        limits);
    m_dataConnection->start();
}

void DownloadAgent::cancel()
{
    if (m_dataConnection) {
        m_dataConnection->cancel();
        m_dataConnection.reset();
    }
    m_success = false;
    discardFile();
}

void DownloadAgent::receivedResponse(int statusCode)
{
    m_statusCode = statusCode;
    if (statusCode == 200) {
        m_success = true;
        // The header has to be read while the connection is still held: finished() releases it
        // before the delegate is told.
        m_signature = QByteArray::fromBase64(m_dataConnection->responseHeader("X-Olvy-Signature"));
        return;
    }
    m_success = false;
    m_failure = statusCode == 304 ? QStringLiteral("nothing new (304)") : QStringLiteral("the server answered %1").arg(statusCode);
    // The transfer is ended and released before the delegate hears of the failure, so the delegate
    // meets an agent with nothing running.
    m_dataConnection->cancel();
    m_dataConnection.reset();
    m_downloadDelegate->downloadFailed(*this);
}

void DownloadAgent::receivedData(const QByteArray& chunk)
{
    if (!m_success)
        return;
    // The file is created with the first chunk, so an answer that is turned down never opens one.
    if (!m_file) {
        m_file = std::make_unique<QSaveFile>(m_saveFileLocation);
        m_file->open(QIODevice::WriteOnly);
    }
    // A failed open or write is remembered by the file and makes its commit fail at the end,
    // which names it.
    m_file->write(chunk);
}

void DownloadAgent::finished()
{
    m_dataConnection.reset();
    if (!m_success)
        return;
    if (m_file && !m_file->commit()) {
        // The message is taken from the file before reset() destroys it.
        m_failure = QStringLiteral("cannot write %1: %2").arg(m_saveFileLocation, m_file->errorString());
        m_file.reset();
        m_success = false;
        m_downloadDelegate->downloadFailed(*this);
        return;
    }
    m_file.reset();
    // The captured pointer keeps the agent alive on the new thread until the delegate returns,
    // even if every other owner has let go.
    BackgroundThread::start([self = shared_from_this()] { self->m_downloadDelegate->downloadSucceded(*self); });
}

void DownloadAgent::failed(const QString& reason)
{
    m_failure = reason;
    m_dataConnection.reset();
    m_success = false;
    // The partial file goes before the delegate is called, so nothing of this attempt is still
    // open by then.
    discardFile();
    m_downloadDelegate->downloadFailed(*this);
}

void DownloadAgent::discardFile()
{
    if (m_file) {
        // After cancelWriting() the temporary file is thrown away instead of being renamed, and
        // whatever was at the target path stays as it was.
        m_file->cancelWriting();
        m_file.reset();
    }
}

} // namespace olvy
