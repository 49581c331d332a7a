/*
 * Builds the mail composer's screen and takes one mail from the typed address to its result. The
 * setters store subject, body and attachment in members and touch the widgets only once these
 * exist, so they work before and after loadView(), which runs the stored values through them
 * again. send() checks the address and hands a message to m_sender, whose finished signal leads to
 * sendFinished() and the status line. m_sent and m_sender.isSending() together decide whether
 * another send may start; m_sent also decides what the delegate is told on closing.
 */
#include "platform/mail/MailComposeViewController.h"

#include "platform/mail/MailAddress.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanelStyle.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace olvy {

using panelstyle::text;

namespace {

// Everything lies above the on-screen keyboard, which takes the canvas's bottom 280 points.
constexpr qreal kBarHeight = 64;
constexpr qreal kMargin = 40;
constexpr qreal kCaptionWidth = 110;
constexpr qreal kThumbnailWidth = 300;
const QColor kBarColour(0xf4, 0xf1, 0xec);
const QColor kHairline(0xdc, 0xd6, 0xcc);

// The key is looked up by text(); it is not the wording shown. The label comes back without a
// parent, so the caller has to add it to a view.
Label* caption(const QString& key, qreal y)
{
    auto* label = new Label(text(key));
    label->setFont(Font::avenirHeavy(15));
    label->setTextColor(QColor(0x6b, 0x6b, 0x6b));
    label->setFrame(QRectF(kMargin, y, kCaptionWidth, 44));
    return label;
}

View* hairline(qreal y)
{
    auto* line = new View(QRectF(kMargin, y, Window::kCanvasWidth - 2 * kMargin, 1));
    line->setBackgroundColor(kHairline);
    return line;
}

} // namespace

// The relay is kept for the composer's lifetime because each new try after a failure sends through
// it again. The signal is connected here rather than in loadView(), next to the sender it belongs
// to, and needs no widgets to exist.
MailComposeViewController::MailComposeViewController(MailRelay relay)
    : m_relay(std::move(relay))
{
    connect(&m_sender, &SmtpSender::finished, this, &MailComposeViewController::sendFinished);
}

void MailComposeViewController::loadView()
{
    auto* root = new View(Window::frame());
    root->setBackgroundColor(Qt::white);

    auto* bar = new View(QRectF(0, 0, Window::kCanvasWidth, kBarHeight));
    bar->setBackgroundColor(kBarColour);
    root->addSubview(bar);
    auto* title = new Label(text(QStringLiteral("mail.title")));
    title->setObjectName(QStringLiteral("mailTitle"));
    title->setFont(Font::avenirHeavy(18));
    title->setTextAlignment(Qt::AlignCenter);
    // The 200 points left free on each side clear the buttons, which reach 20 + 150 = 170 points
    // in from either edge.
    title->setFrame(QRectF(200, 0, Window::kCanvasWidth - 400, kBarHeight));
    bar->addSubview(title);
    m_cancel = panelstyle::textButton(QStringLiteral("mailCancel"), text(QStringLiteral("all.cancel")));
    m_cancel->setFrame(QRectF(20, 10, 150, 44));
    bar->addSubview(m_cancel);
    m_send = panelstyle::textButton(QStringLiteral("mailSend"), text(QStringLiteral("mail.send")));
    m_send->setFrame(QRectF(Window::kCanvasWidth - 170, 10, 150, 44));
    bar->addSubview(m_send);

    // The field starts at 40 + 110 = 150 and ends one margin before the right edge, which makes it
    // 190 points narrower than the canvas.
    const qreal fieldLeft = kMargin + kCaptionWidth;
    const qreal fieldWidth = Window::kCanvasWidth - kMargin - fieldLeft;
    root->addSubview(caption(QStringLiteral("mail.to"), 84));
    m_address = new TextField(QRectF(fieldLeft, 84, fieldWidth, 44));
    m_address->setObjectName(QStringLiteral("mailAddress"));
    m_address->setFont(Font::helveticaNeue(18));
    m_address->setPlaceholder(text(QStringLiteral("mail.to.placeholder")));
    m_address->setKeyboardType(KeyboardType::EmailAddress);
    root->addSubview(m_address);
    root->addSubview(hairline(136));

    root->addSubview(caption(QStringLiteral("mail.subject"), 144));
    m_subjectLabel = new Label(m_subject);
    m_subjectLabel->setObjectName(QStringLiteral("mailSubject"));
    m_subjectLabel->setFont(Font::helveticaNeue(18));
    // In line with the typed address, which the field insets.
    m_subjectLabel->setFrame(QRectF(fieldLeft + TextField::kPadding, 144, fieldWidth - TextField::kPadding, 44));
    root->addSubview(m_subjectLabel);
    root->addSubview(hairline(196));

    // Three margins are taken off: left of the body, between body and thumbnail, and right of the
    // thumbnail. The body is therefore the canvas width less 420, and ends 40 points before the
    // thumbnail begins.
    const qreal bodyWidth = Window::kCanvasWidth - 3 * kMargin - kThumbnailWidth;
    m_bodyLabel = new Label(m_body);
    m_bodyLabel->setObjectName(QStringLiteral("mailBody"));
    m_bodyLabel->setFont(Font::helveticaNeue(16));
    m_bodyLabel->setNumberOfLines(0);
    // The height of 0 is a placeholder; setMessageBody() below measures the text and sets the real
    // one.
    m_bodyLabel->setFrame(QRectF(kMargin, 212, bodyWidth, 0));
    root->addSubview(m_bodyLabel);

    const qreal thumbnailLeft = Window::kCanvasWidth - kMargin - kThumbnailWidth;
    m_thumbnail = new ImageView;
    m_thumbnail->setObjectName(QStringLiteral("mailThumbnail"));
    m_thumbnail->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_thumbnail->setBorderWidth(1);
    m_thumbnail->setBorderColor(kHairline);
    m_thumbnail->setFrame(QRectF(thumbnailLeft, 212, kThumbnailWidth, 206));
    root->addSubview(m_thumbnail);
    m_attachmentLabel = new Label;
    m_attachmentLabel->setObjectName(QStringLiteral("mailAttachment"));
    m_attachmentLabel->setFont(Font::helveticaNeue(13));
    m_attachmentLabel->setTextColor(QColor(0x6b, 0x6b, 0x6b));
    m_attachmentLabel->setTextAlignment(Qt::AlignHCenter);
    m_attachmentLabel->setFrame(QRectF(thumbnailLeft, 422, kThumbnailWidth, 20));
    root->addSubview(m_attachmentLabel);

    m_status = panelstyle::statusLabel(QStringLiteral("mailStatus"));
    m_status->setFrame(QRectF(kMargin, 392, bodyWidth, 44));
    root->addSubview(m_status);

    setView(root);
    // The texts given before the view existed.
    setSubject(m_subject);
    // Needed even though the label was created with this text, since only this call gives it a
    // height.
    setMessageBody(m_body);
    if (m_attachment)
        addAttachmentData(m_attachment->data, m_attachment->mimeType, m_attachment->fileName);

    // The button handlers hold a QPointer, which turns null when the controller is destroyed, so a
    // late touch does nothing instead of calling into a dead object.
    QPointer<MailComposeViewController> self(this);
    m_send->addTarget(Control::Event::TouchUpInside, [self](Control*) {
        if (self)
            self->send();
    });
    m_cancel->addTarget(Control::Event::TouchUpInside, [self](Control*) {
        if (self)
            self->cancel();
    });
    // Every edit decides anew whether Send is enabled; the direct call after it sets the state for
    // the field as it starts out.
    connect(m_address, &TextField::textChanged, this, &MailComposeViewController::updateSendButton);
    updateSendButton();
}

void MailComposeViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    m_address->becomeFirstResponder();
}

void MailComposeViewController::setSubject(const QString& subject)
{
    m_subject = subject;
    if (m_subjectLabel)
        m_subjectLabel->setText(subject);
}

void MailComposeViewController::setMessageBody(const QString& body)
{
    m_body = body;
    if (!m_bodyLabel)
        return;
    m_bodyLabel->setText(body);
    // Top-aligned under the subject, at most as high as the room above the status line.
    const QRectF frame = m_bodyLabel->frame();
    // With the top at 212, the limit of 168 ends the body at 380, 12 points above the status line
    // at 392. Longer text gets no more height, but is still mailed whole from m_body.
    m_bodyLabel->setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), std::min(m_bodyLabel->sizeThatFits(frame.width()).height(), 168.0))));
}

void MailComposeViewController::addAttachmentData(const QByteArray& data, const QString& mimeType, const QString& fileName)
{
    // When loadView() calls this, the arguments refer into m_attachment itself. The temporary
    // copies them before the assignment, and the optional already holds a value that is assigned
    // in place, so fileName can still be used below.
    m_attachment = MailAttachment{data, mimeType, fileName};
    if (!m_thumbnail)
        return;
    // The picture is only a preview: the mail carries the bytes in m_attachment, whether or not Qt
    // can decode them as an image.
    m_thumbnail->setImage(Image(QImage::fromData(data), 1, fileName));
    m_attachmentLabel->setText(text(QStringLiteral("mail.attachment")).replace(QLatin1String("%@"), fileName));
}

void MailComposeViewController::updateSendButton()
{
    // Only blank input is held back here. Typing "a" enables Send, and send() then explains that
    // the address is invalid. Needs the widgets, so it must not run before loadView().
    m_send->setEnabled(!m_sent && !m_sender.isSending() && !m_address->text().trimmed().isEmpty());
}

void MailComposeViewController::send()
{
    // send() is public and can be called without the button, so the button's disabled state is not
    // enough to stop a second mail.
    if (m_sent || m_sender.isSending())
        return;
    const QString address = m_address->text().trimmed();
    if (!isValidMailAddress(address)) {
        panelstyle::showStatus(m_status, text(QStringLiteral("mail.invalid_address")), true);
        return;
    }
    // The order must match the fields of MailMessage: the first four are all strings, so the
    // compiler would not notice two of them swapped.
    MailMessage message{m_relay.sender, address, m_subject, m_body, m_attachment};
    // On false nothing was started and no finished signal will follow, so a "sending" text would
    // never be replaced.
    if (!m_sender.send(m_relay, message))
        return;
    panelstyle::showStatus(m_status, text(QStringLiteral("mail.sending")), false);
    updateSendButton();
}

void MailComposeViewController::sendFinished(MailSendResult result)
{
    if (result == MailSendResult::Sent) {
        // Never reset: a composer sends at most one mail successfully. It has to be set before
        // updateSendButton() below, which keeps Send disabled because of it.
        m_sent = true;
        m_address->resignFirstResponder();
        panelstyle::showStatus(m_status, text(QStringLiteral("mail.sent")), false);
        m_cancel->setTitle(text(QStringLiteral("mail.done")));
    } else {
        // The last case covers whatever is neither a refused recipient nor an unreachable relay.
        const QString key = result == MailSendResult::RecipientRefused ? QStringLiteral("mail.recipient_refused")
            : result == MailSendResult::RelayUnreachable               ? QStringLiteral("mail.unreachable")
                                                                       : QStringLiteral("mail.failed");
        panelstyle::showStatus(m_status, text(key), true);
    }
    // After a failure m_sent is still false, so Send comes back for the kept address, provided
    // isSending() is already false by now.
    updateSendButton();
}

void MailComposeViewController::cancel()
{
    // Closing during a send reports Cancelled, as m_sent is set only once the result has arrived.
    finish(m_sent ? MailComposeResult::Sent : MailComposeResult::Cancelled);
}

void MailComposeViewController::finish(MailComposeResult result)
{
    // The field gives up the focus first, because the delegate dismisses the composer. Telling the
    // delegate stays the last step, so that no member is touched after it.
    m_address->resignFirstResponder();
    if (m_delegate)
        m_delegate->mailComposeControllerDidFinish(this, result);
}

} // namespace olvy
