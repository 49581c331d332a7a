/*
 * Exercises the sharing part of the fragrance details screen inside the test process, from the
 * share button to a printed page or a delivered e-mail. Touches enter through the window, so
 * popover, print dialogue and composer react as they would to a finger, while some steps call the
 * screen's own methods directly. Settings are rewritten in the bundle copy of the test's home, and
 * results are read from the controllers, the window's overlay, the log, the recorded analytics
 * events, a PDF and a relay process. Language and settings have to be in place before the step
 * that reads them.
 */
#include "ScreensFixture.h"

#include "../mail/SmtpRelayProcess.h"

#include "data/FragranceManager.h"
#include "platform/foundation/SystemLog.h"
#include "platform/graphics/Graphics.h"
#include "platform/mail/MailComposeViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "screens/OlvyFragranceDetailsViewController.h"
#include "screens/OlvyShareFragranceViewController.h"

#include <QJsonArray>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

namespace olvy {
namespace {

using test::settle;
using Details = OlvyFragranceDetailsViewController;

class ShareTest : public test::ScreensTest {
public:
    // The details screen of "Rosewood Noir" (fixture fragrance 2) over the home screen, which
    // brings the navigation bar back after the intro.
    Details* openDetails()
    {
        // start() makes a new window with the intro at the bottom of the stack, so calling this
        // again would replace the window and leave earlier screen pointers useless.
        NavigationController* navigation = start();
        Storyboard& storyboard = Storyboard::named(scenes::kStoryboard);
        navigation->pushViewController(storyboard.instantiateViewControllerWithIdentifier(scenes::kHome), false);
        auto* details = qobject_cast<Details*>(storyboard.instantiateViewControllerWithIdentifier(scenes::kFragranceDetails));
        const std::optional<Fragrance> rosewood = FragranceManager().findFragrance(2, QStringLiteral("en"));
        EXPECT_TRUE(rosewood && details);
        // The screen gets its fragrance before it is pushed, so it has something to show by the
        // time the push has settled.
        details->setFragrance(*rosewood);
        navigation->pushViewController(details, false);
        settle();
        return details;
    }
    // Sends a press and a release at one point in window coordinates. The window picks the view
    // that receives them, so whatever lies on top there gets the tap, an open popover included.
    void tap(const QPointF& at)
    {
        window->dispatchTouch(Touch::Phase::Began, at);
        window->dispatchTouch(Touch::Phase::Ended, at);
        settle();
    }
    // Aims at the middle of the view, converted from its own coordinates to the window's. The view
    // must not be null, so check a doubtful lookup before passing it in.
    void tapView(View* view) { tap(view->convertRectToView(view->bounds(), nullptr).center()); }
    // Null both when no popover is held and when its content is some other controller, so one
    // check on the result covers both cases.
    static OlvyShareFragranceViewController* popoverContent(Details* details)
    {
        return details->sharePopOverController
            ? qobject_cast<OlvyShareFragranceViewController*>(details->sharePopOverController->contentViewController())
            : nullptr;
    }
    // The relay of the configuration moves to the test's own on 127.0.0.1.
    void useRelay(int port)
    {
        // configure() replaces the whole element after the key, which is why the values carry
        // their plist tags. A screen that is already open can still be redirected this way, as the
        // test of failed sends does for its second composer.
        configure(QStringLiteral("mail_relay_host"), QStringLiteral("<string>127.0.0.1</string>"));
        configure(QStringLiteral("mail_relay_port"), QStringLiteral("<integer>%1</integer>").arg(port));
    }
    // Null when nothing is presented or when the presented controller is not a composer. This
    // makes it usable both for fetching the composer and for checking that it is still up.
    MailComposeViewController* composerOf(Details* details)
    {
        return qobject_cast<MailComposeViewController*>(details->presentedViewController());
    }
    // Types `address` into the composer and sends, then waits for the relay's answer.
    void sendTo(MailComposeViewController* composer, const QString& address)
    {
        // The text is set directly rather than typed key by key, which also lets a test put in an
        // address with a line break.
        composer->addressField()->setText(address);
        tapView(test::viewNamed(composer->view(), QStringLiteral("mailSend")));
        settle();
    }
};

TEST_F(ShareTest, TheShareButtonTogglesThePopoverAndATouchAwayClosesIt)
{
    Details* details = openDetails();
    // The bar item itself is no view; the taps need the view that stands for it in the navigation
    // bar, and that exists only once the screen is on show.
    View* shareButton = details->shareButtonItem()->presentingView();
    ASSERT_TRUE(shareButton);
    tapView(shareButton);
    ASSERT_TRUE(details->sharePopOverController && details->sharePopOverController->isPopoverVisible());
    OlvyShareFragranceViewController* content = popoverContent(details);
    ASSERT_TRUE(content);
    // The height is exactly that of the two choices: 38 + 38 = 76, with no gap and no margin, as
    // the two frames below confirm.
    EXPECT_EQ(content->view()->bounds().size(), QSizeF(123, 76));
    // The two choices share the popover, one above the other.
    EXPECT_EQ(content->emailButton->frame(), QRectF(0, 0, 123, 38));
    EXPECT_EQ(content->printButton->frame(), QRectF(0, 38, 123, 38));
    EXPECT_EQ(content->screenName(), QStringLiteral("Share"));
    EXPECT_EQ(content->emailButton->title(), QStringLiteral("E-mail"));
    EXPECT_EQ(content->printButton->title(), QStringLiteral("Print"));
    EXPECT_EQ(content->delegate, details);

    // The second tap on the share button closes it.
    tapView(shareButton);
    // Closing drops the controller itself, not just its visibility, so a null pointer is the sign
    // of a closed popover throughout these tests. The overlay is searched as well to show that the
    // views went with it.
    EXPECT_FALSE(details->sharePopOverController);
    EXPECT_FALSE(test::viewNamed(window->overlayView(), QStringLiteral("emailButton")));

    // Touched away, then the share button: open again at once.
    tapView(shareButton);
    ASSERT_TRUE(details->sharePopOverController);
    // This point has to lie outside the popover and off the share button. If the layout moves,
    // choose another such point, or the tap will test something else.
    tap(QPointF(60, 600));
    EXPECT_FALSE(details->sharePopOverController);
    // A single tap must be enough. Had the touch away left the screen believing the popover was
    // still open, this tap would only close it and a second one would be needed.
    tapView(shareButton);
    ASSERT_TRUE(details->sharePopOverController && details->sharePopOverController->isPopoverVisible());
    // Straight from a press of the share button, as the bar calls it.
    details->showShareDialog();
    settle();
    EXPECT_FALSE(details->sharePopOverController);
}

TEST_F(ShareTest, PrintClosesThePopoverAndTheShareButtonClosesThePrintDialogue)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("share.pdf"));
    // Has to be set before the job runs, so that the page is written to this file, which pdfinfo
    // reads at the end of the test.
    qputenv("OLVY_PRINT_TO_PDF", pdf.toUtf8());
    configure(QStringLiteral("device_name"), QStringLiteral("<string>Counter-2</string>"));
    Details* details = openDetails();
    // Both recorders start before the first dialogue opens, so the counts below cover the dialogue
    // that is closed unprinted as well as the one that prints.
    const test::UiActionsSince since;
    SystemLog::Capture log;
    details->showShareDialog();
    settle();
    tapView(popoverContent(details)->printButton);
    EXPECT_FALSE(details->sharePopOverController);
    ASSERT_TRUE(details->printInteractionController && details->printInteractionController->isPresented());
    // The job name joins the configured device name and the fragrance: "Counter-2" and "Rosewood
    // Noir" give "Counter-2 - Rosewood Noir". The same string comes back below as the title of the
    // PDF.
    EXPECT_EQ(details->printInteractionController->printInfo().jobName, QStringLiteral("Counter-2 - Rosewood Noir"));
    EXPECT_EQ(details->printInteractionController->printInfo().outputType, PrintInfo::OutputType::Photo);

    // The share button closes the dialogue ("hello" once) and opens the popover.
    details->showShareDialog();
    settle();
    // Here the controller is dropped altogether, whereas after Done, further down, it is still
    // held and merely no longer presented.
    EXPECT_FALSE(details->printInteractionController);
    EXPECT_TRUE(details->sharePopOverController && details->sharePopOverController->isPopoverVisible());
    EXPECT_EQ(log.lines().count(QStringLiteral("hello")), 1);

    // Printed from the dialogue: the page holds the screen, the job carries both names.
    details->printFragrance();
    settle();
    // The popover's choice and the dialogue's button share this name. The one meant here belongs
    // to the dialogue and starts the job.
    tapView(test::viewNamed(window->overlayView(), QStringLiteral("printButton")));
    // The second "hello" is there as soon as the job is done, before Done is tapped. A dialogue
    // that is closed and one that prints therefore each add one line.
    EXPECT_EQ(log.lines().count(QStringLiteral("hello")), 2);
    // The dialogue says the page went; its Done closes it.
    const auto* status = qobject_cast<Label*>(test::viewNamed(window->overlayView(), QStringLiteral("printStatus")));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), QStringLiteral("Sent to the printer"));
    tapView(test::viewNamed(window->overlayView(), QStringLiteral("printCancel")));
    EXPECT_FALSE(details->printInteractionController->isPresented());
    // Only the printed job counts, not the dialogue closed by the share button.
    EXPECT_EQ(since.actions(), QStringList{QStringLiteral("share_printed: Rosewood Noir")});
    // Needs the pdfinfo tool on the machine. It lines up its values in a column, hence the run of
    // spaces in the expected title line.
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    EXPECT_TRUE(pdfinfo.readAllStandardOutput().contains("Title:           Counter-2 - Rosewood Noir"));
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that run after this one.
    qunsetenv("OLVY_PRINT_TO_PDF");

    // Without the setting the machine's host name stands in. With it, surrounding blanks are cut:
    // " Till 4 " becomes "Till 4".
    EXPECT_EQ(Details::deviceName({}), QSysInfo::machineHostName());
    EXPECT_EQ(Details::deviceName({{QStringLiteral("device_name"), QStringLiteral(" Till 4 ")}}), QStringLiteral("Till 4"));
}

TEST_F(ShareTest, ThePictureCarriesTheBrandMarkAndTheScreenDoesNot)
{
    Details* details = openDetails();
    const Image brand = Image::named(QStringLiteral("share_brand"));
    ASSERT_FALSE(brand.isNull());
    // The order matters: the screen is rendered before the mark is added, then the picture is
    // taken, then the mark is removed and the screen rendered again. Comparing the first and last
    // renderings shows whether the mark left a trace.
    const QImage before = Graphics::renderView(*details->view(), 1, true);
    const QImage picture = details->pictureOfScreen();
    details->removeBrandImage();
    const QImage after = Graphics::renderView(*details->view(), 1, true);

    EXPECT_EQ(picture.size(), (details->view()->bounds().size()).toSize());
    // The mark's own dark ground at its corner, where the screen itself is light.
    const QPoint corner(3, 3);
    // The picture has one pixel per point, but the mark's own pixels follow its scale. At a scale
    // of 2, for instance, point (3, 3) of the picture is pixel (6, 6) of the mark.
    EXPECT_EQ(picture.pixelColor(corner), brand.pixels().pixelColor(corner * brand.scale()));
    EXPECT_NE(before.pixelColor(corner), picture.pixelColor(corner));
    EXPECT_EQ(after.pixelColor(corner), before.pixelColor(corner));
    EXPECT_FALSE(test::viewNamed(details->view(), QStringLiteral("shareBrandImageView")));
    // The mark stays in the margin above the name, which the picture shows whole.
    EXPECT_LT(brand.size().height(), details->fragranceNameLabel->convertRectToView(details->fragranceNameLabel->bounds(), details->view()).top());
    // Beyond the mark the picture is the screen.
    const QPoint beyond(int(brand.size().width()) + 40, 20);
    EXPECT_EQ(picture.pixelColor(beyond), before.pixelColor(beyond));

    // No mark configured: the screen alone.
    configure(QStringLiteral("share_brand_image"), QStringLiteral("<string></string>"));
    // The screen is already open when the setting changes, so this holds only if the setting is
    // read anew for each picture. Whole images are compared here, not sample pixels.
    EXPECT_EQ(details->pictureOfScreen(), before);
}

TEST_F(ShareTest, TheMailSpeaksTheShoppersLanguageWithTheShopsAddressAfterIt)
{
    const struct {
        const char* language;
        const char* link;
        const char* body;
    } cases[] = {
        {"en", "Discover more fragrances at Maison Verbena: https://verbena.example/finder", "Here is the fragrance you discovered in our "
                                                                                             "shop: its details are in the attached picture.\n\nhttps://verbena.example/finder"},
        {"fr", "https://verbena.example/fr", "Voici le parfum que vous avez découvert dans notre boutique : ses détails figurent dans "
                                             "l’image jointe.\n\nhttps://verbena.example/fr"},
        {"nl", "", "Hier is de geur die u in onze winkel ontdekte: de details staan in de bijgevoegde afbeelding."},
        // Words without an address give no link line.
        {"de", "Besuchen Sie uns bald wieder", "Hier ist der Duft, den Sie in unserem Geschäft entdeckt haben: Die Details finden Sie "
                                               "im angehängten Bild."},
    };
    // The body is built from a map of settings and the current language, so no screen has to be
    // opened. In the English case only the address is taken out of the surrounding words and put
    // after a blank line. The language left behind by the last round does no harm, as the
    // fixture's constructor sets English for each test.
    for (const auto& c : cases) {
        setLanguage(QString::fromLatin1(c.language));
        const QVariantMap config{{QStringLiteral("email_link"), QString::fromUtf8(c.link)}};
        EXPECT_EQ(Details::mailBody(config), QString::fromUtf8(c.body)) << c.language;
    }
}

TEST_F(ShareTest, TheMailArrivesWithTheFragranceAndThePictureOfTheScreen)
{
    test::SmtpRelayProcess relay;
    useRelay(relay.port());
    Details* details = openDetails();
    const test::UiActionsSince since;
    details->showShareDialog();
    settle();
    tapView(popoverContent(details)->emailButton);
    EXPECT_FALSE(details->sharePopOverController);
    MailComposeViewController* composer = composerOf(details);
    ASSERT_TRUE(composer);
    // The mark is placed in the screen's own view while the picture is taken, so it must be gone
    // again once the composer is up.
    EXPECT_FALSE(test::viewNamed(details->view(), QStringLiteral("shareBrandImageView")));
    EXPECT_EQ(composer->subject(), QStringLiteral("Rosewood Noir"));
    // The address at the end comes from the built bundle's configuration, which this test leaves
    // as it is, so a change there has to be followed here.
    EXPECT_EQ(composer->messageBody(),
        QStringLiteral("Here is the fragrance you discovered in our shop: its details are in the attached picture.\n\nhttp://127.0.0.1:8765/"));
    EXPECT_EQ(composer->addressField()->keyboardType(), KeyboardType::EmailAddress);
    ASSERT_TRUE(composer->attachment());
    EXPECT_EQ(composer->attachment()->fileName, QStringLiteral("fragrance.png"));
    // The shopper can type the address at once, without tapping the field first.
    EXPECT_TRUE(composer->addressField()->isFirstResponder());

    sendTo(composer, QStringLiteral("anna.b@example.com"));
    EXPECT_EQ(composer->statusLabel()->text(), QStringLiteral("Your e-mail is on its way."));
    const QList<QJsonObject> messages = relay.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().value(QStringLiteral("subject")).toString(), QStringLiteral("Rosewood Noir"));
    EXPECT_EQ(messages.first().value(QStringLiteral("body")).toString(), composer->messageBody());
    // The sender appears with the angle brackets of SMTP's MAIL FROM command.
    EXPECT_EQ(messages.first().value(QStringLiteral("mail_from")).toString(), QStringLiteral("<kiosk@maison-verbena.example>"));
    const QJsonObject attachment = messages.first().value(QStringLiteral("attachments")).toArray().first().toObject();
    EXPECT_EQ(attachment.value(QStringLiteral("filename")).toString(), QStringLiteral("fragrance.png"));
    EXPECT_EQ(attachment.value(QStringLiteral("content_type")).toString(), QStringLiteral("image/png"));
    // The relay reports where it stored the attachment. Loading that file shows that it decodes as
    // an image and has the size of the screen in points.
    EXPECT_EQ(QImage(attachment.value(QStringLiteral("path")).toString()).size(), details->view()->bounds().size().toSize());

    // Done closes the composer; the shop's insights count the e-mail, without its address.
    tapView(test::viewNamed(composer->view(), QStringLiteral("mailCancel")));
    EXPECT_FALSE(details->presentedViewController());
    EXPECT_EQ(since.actions(), QStringList{QStringLiteral("share_email_sent: Rosewood Noir")});
}

TEST_F(ShareTest, AFailedSendKeepsTheComposerAndTheAddressWithAClearMessage)
{
    // This relay takes the connection but turns down the one address named here, which tells a
    // refusal apart from a relay that cannot be reached.
    test::SmtpRelayProcess relay({QStringLiteral("--refuse"), QStringLiteral("gone@example.com")});
    useRelay(relay.port());
    setLanguage(QStringLiteral("fr"));
    Details* details = openDetails();
    details->emailFragrance();
    settle();
    MailComposeViewController* composer = composerOf(details);
    ASSERT_TRUE(composer);
    // The first address is well formed and is refused by the relay. The other two must be stopped
    // by the composer's own check: one carries a line break followed by a mail header, the other
    // has no "@". That is why three sends give just one connection below; a new well-formed case
    // would raise that count.
    const struct {
        const char* address;
        const char* message;
    } cases[] = {
        {"gone@example.com", "Cette adresse a été refusée. Veuillez la vérifier et réessayer."},
        {"anna@example.com\nBcc: all@example.com",
            "Veuillez vérifier l’adresse : elle doit contenir un seul « @ » et un domaine comme exemple.fr, sans espace."},
        {"anna.example.com", "Veuillez vérifier l’adresse : elle doit contenir un seul « @ » et un domaine comme exemple.fr, sans espace."},
    };
    for (const auto& c : cases) {
        sendTo(composer, QString::fromUtf8(c.address));
        // The same pointer means the composer was neither closed nor replaced, so the shopper can
        // correct the address where it stands.
        EXPECT_EQ(composerOf(details), composer) << c.address;
        EXPECT_EQ(composer->addressField()->text(), QString::fromUtf8(c.address));
        EXPECT_EQ(composer->statusLabel()->text(), QString::fromUtf8(c.message)) << c.address;
    }
    // Only the refused address reached the relay.
    EXPECT_EQ(relay.connections(), 1);
    // A refused recipient costs a connection but delivers no message.
    EXPECT_TRUE(relay.messages().isEmpty());

    // The relay gone: another message, and still the address for another try.
    details->dismissViewController(false);
    settle();
    // The relay process keeps running; only the configured port moves to one where nothing
    // listens, so the connection itself fails.
    useRelay(test::unusedPort());
    details->emailFragrance();
    settle();
    composer = composerOf(details);
    ASSERT_TRUE(composer);
    sendTo(composer, QStringLiteral("anna.b@example.com"));
    EXPECT_EQ(composer->statusLabel()->text(),
        QStringLiteral("L’e-mail n’a pas pu être envoyé pour le moment. Veuillez réessayer dans un instant."));
    EXPECT_EQ(composer->addressField()->text(), QStringLiteral("anna.b@example.com"));
}

TEST_F(ShareTest, WithoutARelayThereIsNoMail)
{
    configure(QStringLiteral("mail_relay_host"), QStringLiteral("<string></string>"));
    Details* details = openDetails();
    details->emailFragrance();
    settle();
    // Both places are checked because the composer is presented by the screen, while popover and
    // dialogue live in the window's overlay.
    EXPECT_FALSE(details->presentedViewController());
    EXPECT_TRUE(window->overlayView()->subviews().isEmpty());
}

} // namespace
} // namespace olvy
