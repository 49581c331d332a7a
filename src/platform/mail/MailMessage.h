#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace olvy {

// One file sent with a mail.
struct MailAttachment {
    QByteArray data;
    QString mimeType;
    QString fileName;
};

// A mail from one sender to one recipient: a subject, an optional plain-text body and an
// optional attachment. The addresses must have passed isValidMailAddress.
struct MailMessage {
    QString sender;
    QString recipient;
    QString subject;
    QString body;
    std::optional<MailAttachment> attachment;

    // The message as it goes over the wire (CRLF line ends): headers, then a multipart body
    // with the text and the attachment, both base64. The subject is an encoded word whenever it
    // is not plain printable ASCII, so no text of it can start a header line of its own.
    QByteArray toMime(const QDateTime& date) const;
};

} // namespace olvy
