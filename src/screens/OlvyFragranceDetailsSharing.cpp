// The details screen's share popover, e-mail and print.
#include "screens/OlvyFragranceDetailsViewController.h"

#include "app/OlvyAppDelegate.h"
#include "app/UiAction.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SystemLog.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/Window.h"

#include <QRegularExpression>

namespace olvy {

namespace {

// Configuration keys. The first names an image laid over the shared picture, the second holds text
// from which the mail takes a web address.
const QString kShareBrandImage = QStringLiteral("share_brand_image");
const QString kEmailLink = QStringLiteral("email_link");

} // namespace

QString OlvyFragranceDetailsViewController::deviceName(const QVariantMap& config)
{
    return deviceNameSetting(config);
}

// The pointer is cleared at once because showShareDialog reads it to tell an open popover from a
// closed one. Deletion waits for the event loop, since this also runs inside the popover's own
// dismissal callback.
void OlvyFragranceDetailsViewController::dismissSharePopover()
{
    if (sharePopOverController) {
        sharePopOverController->dismissPopoverAnimated(true);
        sharePopOverController->deleteLater();
        sharePopOverController = nullptr;
    }
}

// Clearing the pointer makes the next printFragrance create a new controller instead of reusing
// this one.
void OlvyFragranceDetailsViewController::dismissPrintDialogue()
{
    if (printInteractionController) {
        printInteractionController->dismissAnimated(true);
        printInteractionController->deleteLater();
        printInteractionController = nullptr;
    }
}

// Works as a switch: with the popover open, a second call closes it and stops there. A print
// dialogue is closed in either case, so the two are not left open together.
void OlvyFragranceDetailsViewController::showShareDialog()
{
    dismissPrintDialogue();
    if (sharePopOverController) {
        dismissSharePopover();
        return;
    }
    auto* content = new OlvyShareFragranceViewController;
    content->view()->setFrame(QRectF(0, 0, OlvyShareFragranceViewController::kWidth, OlvyShareFragranceViewController::kHeight));
    sharePopOverController = new PopoverController(content);
    // As a child of this screen, the popover is deleted with it if it is still open then.
    sharePopOverController->setParent(this);
    content->delegate = this;
    sharePopOverController->setDelegate(this);
    sharePopOverController->setPopoverContentSize(QSizeF(OlvyShareFragranceViewController::kWidth, OlvyShareFragranceViewController::kHeight), false);
    sharePopOverController->presentPopoverFromBarButtonItem(shareButtonItem(), true);
}

void OlvyFragranceDetailsViewController::popoverControllerDidDismissPopover(PopoverController*)
{
    dismissSharePopover();
    dismissPrintDialogue();
}

// Lays the brand image at the top left of the live view, in its own size, and renders the view
// with it. The overlay stays on the screen afterwards, so a caller must follow up with
// removeBrandImage. With no configured name, or a name that gives no image, the plain screen is
// rendered.
QImage OlvyFragranceDetailsViewController::pictureOfScreen()
{
    const QString brandImage = OlvyAppDelegate::configuration().value(kShareBrandImage).toString();
    if (const Image brand = brandImage.isEmpty() ? Image() : Image::named(brandImage); !brand.isNull()) {
        removeBrandImage();
        m_shareBrandView = new ImageView(brand);
        m_shareBrandView->setObjectName(QStringLiteral("shareBrandImageView"));
        m_shareBrandView->setFrame(QRectF(QPointF(0, 0), brand.size()));
        view()->addSubview(m_shareBrandView);
    }
    // The screen's scale: canvas points to the display's pixels.
    Window* window = view()->window();
    // Canvas scale times pixel ratio, never below 1: a canvas scaled by 2 on a display of ratio
    // 1.5 gives 3, while one scaled by 0.5 on a display of ratio 1 still renders at 1.
    const qreal scale = window ? std::max<qreal>(1, window->canvasToWidget().m11() * window->devicePixelRatioF()) : 1;
    // Pending layout has to run first, or the picture would show views at their old places.
    if (window)
        window->layoutIfNeeded();
    return Graphics::renderView(*view(), scale, true);
}

void OlvyFragranceDetailsViewController::removeBrandImage()
{
    delete m_shareBrandView;
}

// Gives up silently when mail cannot be sent or the configuration yields no relay. Both checks
// come before the picture is taken, so an early return leaves no brand image on the screen.
void OlvyFragranceDetailsViewController::emailFragrance()
{
    dismissSharePopover();
    const QVariantMap config = OlvyAppDelegate::configuration();
    if (!MailComposeViewController::canSendMail(config))
        return;
    const std::optional<MailRelay> relay = MailRelay::fromConfiguration(config);
    if (!relay)
        return;
    const QByteArray png = Graphics::pngData(pictureOfScreen());
    auto* composer = new MailComposeViewController(*relay);
    composer->setMailComposeDelegate(this);
    composer->addAttachmentData(png, QStringLiteral("image/png"), QStringLiteral("fragrance.png"));
    composer->setSubject(fragrance.name.value_or(QString()));
    composer->setMessageBody(mailBody(config));
    presentViewController(composer, true);
    removeBrandImage();
}

QString OlvyFragranceDetailsViewController::mailBody(const QVariantMap& config)
{
    // The words around the shop's address in "email_link" are in one language only: the mail
    // takes the address alone, on a line of its own after the text in the shopper's language.
    static const QRegularExpression address(QStringLiteral("https?://\\S+"));
    QString body = localizedString(QStringLiteral("mail.body"));
    // The match runs from the scheme to the next white space. Without an address the body is the
    // localized text alone.
    if (const QRegularExpressionMatch link = address.match(config.value(kEmailLink).toString()); link.hasMatch())
        body += QStringLiteral("\n\n") + link.captured();
    return body;
}

// Only a sent mail is recorded, but the composer is closed whatever the result.
void OlvyFragranceDetailsViewController::mailComposeControllerDidFinish(MailComposeViewController*, MailComposeResult result)
{
    if (result == MailComposeResult::Sent)
        recordUiAction(QStringLiteral("share_email_sent"), fragrance.name.value_or(QString()));
    dismissViewController(true);
}

// Reuses a controller that is still there. Both names go into the job title in one arg call, so a
// percent sign followed by a digit in the device's name is not taken for a placeholder.
void OlvyFragranceDetailsViewController::printFragrance()
{
    dismissSharePopover();
    const QVariantMap config = OlvyAppDelegate::configuration();
    if (!printInteractionController)
        printInteractionController = new PrintInteractionController(this);
    // "%@ - %@": the device's name, then the fragrance's.
    printInteractionController->setPrintInfo(
        {PrintInfo::OutputType::Photo, QStringLiteral("%1 - %2").arg(deviceName(config), fragrance.name.value_or(QString()))});
    printInteractionController->setPrinterName(config.value(QStringLiteral("printer")).toString());
    printInteractionController->setPrintingItem(pictureOfScreen());
    // The fragrance's name is copied into the callback, which therefore reads nothing from this
    // screen when printing ends.
    printInteractionController->presentFromBarButtonItem(shareButtonItem(), true,
        [name = fragrance.name.value_or(QString())](PrintInteractionController*, bool completed) {
            SystemLog::write(QStringLiteral("hello"));
            if (completed)
                recordUiAction(QStringLiteral("share_printed"), name);
        });
    removeBrandImage();
}

} // namespace olvy
