/*
 * Turns a MailMessage into the bytes of a MIME mail. toMime writes the headers, a part for a body
 * that is not empty, a part for the attachment if there is one, and the closing boundary. The
 * helpers bring each value into a form that mail allows: header texts as plain ASCII or encoded
 * words, contents as wrapped base64.
 */
#include "platform/mail/MailMessage.h"

#include <QLocale>
#include <QUuid>

namespace olvy {

namespace {

constexpr qsizetype kBase64LineLength = 76;
// UTF-8 bytes per encoded word: 45 bytes give 60 base64 characters, and with "=?UTF-8?B?"
// and "?=" the word stays under the 75 characters a word may have.
constexpr qsizetype kEncodedWordBytes = 45;

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    // `mid` stops at the end of the data, so the last line may be shorter; 100 characters give
    // lines of 76 and 24. Empty data gives no line.
    for (qsizetype at = 0; at < encoded.size(); at += kBase64LineLength)
        lines += encoded.mid(at, kBase64LineLength) + "\r\n";
    return lines;
}

bool isPlainHeaderText(const QString& text)
{
    for (const QChar character : text) {
        if (character.unicode() < 0x20 || character.unicode() > 0x7e)
            return false;
    }
    // A mail line may hold at most 998 characters, so longer text is sent through encodedWords,
    // which folds it.
    return text.size() <= 900;
}

// RFC 2047 encoded words, split only between whole UTF-8 characters, folded one to a line.
QByteArray encodedWords(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QList<QByteArray> words;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = std::min(start + kEncodedWordBytes, utf8.size());
        // Bytes of the form 10xxxxxx continue a character. With 44 ASCII letters and a two-byte
        // "é", `end` 45 falls on its second byte and steps back to 44, so the "é" opens the next
        // word whole.
        while (end < utf8.size() && (uchar(utf8.at(end)) & 0xc0) == 0x80)
            --end;
        words.append("=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=");
        start = end;
    }
    return words.join("\r\n ");
}

QByteArray headerText(const QString& text)
{
    return isPlainHeaderText(text) ? text.toLatin1() : encodedWords(text);
}

QByteArray rfc5322Date(const QDateTime& date)
{
    // The C locale keeps day and month names English on any device, and the conversion to UTC
    // makes the fixed "+0000" true.
    return QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " +0000";
}

QByteArray domainOf(const QString& address)
{
    return address.mid(address.indexOf(QLatin1Char('@')) + 1).toLatin1();
}

} // namespace

QByteArray MailMessage::toMime(const QDateTime& date) const
{
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    // "_" is not in the base64 alphabet, so no line of encoded content can be taken for the
    // boundary.
    const QByteArray boundary = "=_olvy_" + id;
    QByteArray mime;
    mime += "From: <" + sender.toLatin1() + ">\r\n";
    mime += "To: <" + recipient.toLatin1() + ">\r\n";
    mime += "Subject: " + headerText(subject) + "\r\n";
    mime += "Date: " + rfc5322Date(date) + "\r\n";
    mime += "Message-ID: <" + id + "@" + domainOf(sender) + ">\r\n";
    mime += "MIME-Version: 1.0\r\n";
    mime += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    if (!body.isEmpty()) {
        mime += "--" + boundary + "\r\n";
        mime += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        mime += base64Lines(body.toUtf8());
    }
    if (attachment) {
        const QByteArray name = headerText(attachment->fileName);
        mime += "--" + boundary + "\r\n";
        mime += "Content-Type: " + attachment->mimeType.toLatin1() + "; name=\"" + name + "\"\r\n";
        mime += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        mime += "Content-Transfer-Encoding: base64\r\n\r\n";
        mime += base64Lines(attachment->data);
    }
    mime += "--" + boundary + "--\r\n";
    return mime;
}

} // namespace olvy
