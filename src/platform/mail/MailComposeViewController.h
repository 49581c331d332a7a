#pragma once

#include "platform/mail/MailMessage.h"
#include "platform/mail/MailRelay.h"
#include "platform/mail/SmtpSender.h"
#include "platform/ui/ViewController.h"

#include <optional>

namespace olvy {

class Button;
class ImageView;
class Label;
class MailComposeViewController;
class TextField;

enum class MailComposeResult { Cancelled, Sent };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // The shopper closed the composer (Cancel, or Done after sending); the delegate dismisses it.
    virtual void mailComposeControllerDidFinish(MailComposeViewController* controller, MailComposeResult result) = 0;
};

// The kiosk's mail composer, shown modally over the whole canvas: the shopper types their
// address (the on-screen keyboard comes up below), sees the subject, the plain-text body and
// the attachment as a thumbnail, and sends or cancels. The address is checked before anything
// is sent; sending runs off the main thread while the composer says so, and its result is
// told in the composer: after a failure the address stays for another try.
class MailComposeViewController : public ViewController {
    Q_OBJECT
public:
    explicit MailComposeViewController(MailRelay relay);

    // Whether `config` names a relay; without one a kiosk offers no mail at all.
    static bool canSendMail(const QVariantMap& config) { return MailRelay::canSendMail(config); }

    void setMailComposeDelegate(MailComposeViewControllerDelegate* delegate) { m_delegate = delegate; }
    void setSubject(const QString& subject);
    void setMessageBody(const QString& body);
    void addAttachmentData(const QByteArray& data, const QString& mimeType, const QString& fileName);

    QString subject() const { return m_subject; }
    QString messageBody() const { return m_body; }
    const std::optional<MailAttachment>& attachment() const { return m_attachment; }
    TextField* addressField() const { return m_address; }
    Label* statusLabel() const { return m_status; }

    // What the Send and Cancel (later Done) buttons do.
    void send();
    void cancel();

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void sendFinished(MailSendResult result);
    void finish(MailComposeResult result);
    void updateSendButton();

    MailRelay m_relay;
    SmtpSender m_sender;
    QString m_subject;
    QString m_body;
    std::optional<MailAttachment> m_attachment;
    MailComposeViewControllerDelegate* m_delegate = nullptr;
    bool m_sent = false;

    TextField* m_address = nullptr;
    Label* m_subjectLabel = nullptr;
    Label* m_bodyLabel = nullptr;
    ImageView* m_thumbnail = nullptr;
    Label* m_attachmentLabel = nullptr;
    Label* m_status = nullptr;
    Button* m_send = nullptr;
    Button* m_cancel = nullptr;
};

} // namespace olvy
