/*
 * Prints test pictures into a PDF file in place of a real printer and examines the result with
 * poppler's pdftoppm and pdfinfo, which must be installed. The environment variable
 * OLVY_PRINT_TO_PDF names the file; the fixture sets it before each of its tests and clears it
 * afterwards, and tests about a missing printer unset it. Page layout is checked by calling
 * ImagePrinter directly. The dialogue tests present a panel in a window, find its views by name
 * and collect what the completion handler reports in one list.
 */
#include "platform/foundation/SystemLog.h"
#include "platform/print/ImagePrinter.h"
#include "platform/print/PrintInteractionController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

#include "../ui/UiTestSupport.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace olvy {
namespace {

// Ordered row by row: the index is 2 for the lower half plus 1 for the right half, so bottom right
// is 3. Any two of the colours lie further apart than near allows, so a turned or mirrored page is
// noticed.
const QColor kQuadrants[4] = {QColor(0xd0, 0x20, 0x20), QColor(0x20, 0xa0, 0x30), QColor(0x20, 0x40, 0xc0), QColor(0xe0, 0xb0, 0x10)};

// A 4:3 picture of four coloured quarters: top left, top right, bottom left, bottom right.
QImage quarters(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, kQuadrants[(y >= size.height() / 2 ? 2 : 0) + (x >= size.width() / 2 ? 1 : 0)]);
    }
    return image;
}

// The first page of `pdf` rendered by poppler at a low resolution.
QImage renderedPage(const QString& pdf, const QTemporaryDir& dir)
{
    // With -singlefile the tool appends only ".png" to this prefix and no page number, so the name
    // read back below is known beforehand. At 30 dots per inch a side of 10 inches becomes 300
    // pixels.
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
        QStringLiteral("-singlefile"), pdf, prefix});
    // False on a timeout and also when the tool could not be started.
    EXPECT_TRUE(pdftoppm.waitForFinished(30000));
    EXPECT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().constData();
    return QImage(prefix + QStringLiteral(".png"));
}

// pdfinfo prints one field per line. "Title:" is 6 characters long, so mid(6) keeps the value and
// trimmed removes the padding. A PDF without a title gives a null string.
QString pdfTitle(const QString& pdf)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(pdfinfo.waitForFinished(30000));
    for (const QByteArray& line : pdfinfo.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Title:"))
            return QString::fromUtf8(line.mid(6).trimmed());
    }
    return {};
}

// The smallest rectangle holding every pixel that is not near white.
QRect inkBounds(const QImage& page)
{
    // Uniting with a null rectangle returns the other one, so the first dark pixel starts the
    // bounds, and a blank page leaves them null. The lightest quarter colour, the yellow, has a
    // grey value of 167, well under the limit of 235.
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 235)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Each channel may be off by up to 23, which absorbs small shifts from printing and rendering: a
// channel of 32 accepts 9 to 55.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

// Members are built before the constructor body runs, so pdf() can already use the temporary
// folder there. Each test gets its own folder and never sees the file of another.
class PrintToPdf : public ::testing::Test {
public:
    PrintToPdf()
    {
        test::application();
        qputenv("OLVY_PRINT_TO_PDF", pdf().toUtf8());
    }
    ~PrintToPdf() override { qunsetenv("OLVY_PRINT_TO_PDF"); }
    QString pdf() const { return dir.filePath(QStringLiteral("job.pdf")); }
    QTemporaryDir dir;
};

TEST_F(PrintToPdf, ThePageShowsThePictureScaledToItWithTheJobName)
{
    const struct {
        QSize picture;
        bool landscape;
    } cases[] = {{QSize(2048, 1536), true}, {QSize(600, 900), false}};
    for (const auto& c : cases) {
        // Without this, the second case could pass on the page left by the first.
        QFile::remove(pdf());
        const PrintInfo info{PrintInfo::OutputType::Photo, QStringLiteral("Kiosk-3 - Tango à l'orange sanguine")};
        ASSERT_EQ(ImagePrinter::printImage(quarters(c.picture), info, QString()), PrintOutcome::Printed);
        EXPECT_EQ(pdfTitle(pdf()), info.jobName);

        const QImage page = renderedPage(pdf(), dir);
        ASSERT_FALSE(page.isNull());
        // The page turns to suit the picture: 2048 x 1536 gets a landscape page, 600 x 900 a
        // portrait one.
        EXPECT_EQ(page.width() > page.height(), c.landscape);
        const QRect ink = inkBounds(page);
        // Its own proportions, filling the page one way up to the margins.
        EXPECT_NEAR(double(ink.width()) / ink.height(), double(c.picture.width()) / c.picture.height(), 0.04);
        // The larger share is tested because a picture whose proportions differ from the page's
        // reaches the margins along one axis only.
        EXPECT_GT(std::max(double(ink.width()) / page.width(), double(ink.height()) / page.height()), 0.8);
        EXPECT_NEAR(ink.center().x(), page.width() / 2.0, 2);
        EXPECT_NEAR(ink.center().y(), page.height() / 2.0, 2);
        // Centres in the order of kQuadrants, far from the blended edges. Ink of 240 x 180 gives
        // offsets (60, 45), (180, 45), (60, 135) and (180, 135).
        const QPoint quarterCentres[4] = {
            ink.topLeft() + QPoint(ink.width() / 4, ink.height() / 4), ink.topLeft() + QPoint(3 * ink.width() / 4, ink.height() / 4),
            ink.topLeft() + QPoint(ink.width() / 4, 3 * ink.height() / 4), ink.topLeft() + QPoint(3 * ink.width() / 4, 3 * ink.height() / 4)};
        for (int quarter = 0; quarter < 4; ++quarter)
            EXPECT_TRUE(near(page.pixelColor(quarterCentres[quarter]), kQuadrants[quarter])) << quarter;
    }
}

TEST(ImagePrinterTest, AQueueThatDoesNotExistIsNoPrinter)
{
    test::application();
    // This test has no fixture, and a PDF target left in the environment would stand in for the
    // missing queue.
    qunsetenv("OLVY_PRINT_TO_PDF");
    SystemLog::Capture log;
    EXPECT_EQ(ImagePrinter::printImage(quarters(QSize(40, 30)), {PrintInfo::OutputType::Photo, QStringLiteral("Kiosk - X")},
                  QStringLiteral("olvy-no-such-queue")),
        PrintOutcome::NoPrinter);
    EXPECT_TRUE(log.contains(QStringLiteral("print: no printer queue named 'olvy-no-such-queue'")));
}

// The print dialogue from a bar button of a screen in a window.
class PrintDialogueTest : public PrintToPdf {
public:
    PrintDialogueTest()
    {
        // The labels checked below show texts from the bundle, so these are in place before the
        // first view is built.
        copyBundleTexts();
        auto* navigation = new NavigationController(new ViewController);
        window.setRootViewController(navigation);
        auto* button = new Button;
        button->setFrame(QRectF(0, 0, 30, 30));
        item = new BarButtonItem(button);
        navigation->topViewController()->navigationItem()->setRightBarButtonItem(item);
        window.show();
        // The dialogue is presented from the button in this bar, so the window is shown and laid
        // out first.
        window.layoutIfNeeded();
        controller.setPrintInfo({PrintInfo::OutputType::Photo, QStringLiteral("Kiosk-3 - Amber Road")});
        controller.setPrintingItem(quarters(QSize(400, 300)));
    }
    void copyBundleTexts() { test::copyBundleResources(QStringLiteral(OLVY_BUILT_BUNDLE), home.bundlePath(), false); }
    // The handler adds one entry to outcomes for each presentation that ends, so the list tells
    // how often and with what result it was called.
    void present()
    {
        ASSERT_TRUE(controller.presentFromBarButtonItem(item, true, [this](PrintInteractionController*, bool completed) {
            outcomes.append(completed);
        }));
        test::settle();
        ASSERT_TRUE(controller.isPresented());
    }
    // Takes window coordinates, which is why callers convert a button's bounds with a null target
    // view.
    void tap(const QPointF& at)
    {
        window.dispatchTouch(Touch::Phase::Began, at);
        window.dispatchTouch(Touch::Phase::Ended, at);
        test::settle();
    }
    // Looks in the overlay, where the dialogue sits above the screen. A missing view stays null
    // through qobject_cast, as does one of the wrong type, so one ASSERT covers both.
    View* panelView(const QString& name) { return test::viewNamed(window.overlayView(), name); }

    // Members are destroyed in reverse order: the controller goes before the window, and both
    // before the home that holds the bundle.
    test::TemporaryHome home;
    Window window;
    BarButtonItem* item = nullptr;
    PrintInteractionController controller;
    QList<bool> outcomes;
};

// Three rounds on one controller, ended by cancelling, by a touch outside the panel and by
// printing. Each adds one entry, in that order.
TEST_F(PrintDialogueTest, PrintSendsThePictureAndSaysSoCancelAndTouchingAwayDoNot)
{
    present();
    const auto* printer = qobject_cast<Label*>(panelView(QStringLiteral("printerName")));
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->text(), QStringLiteral("Printer: job.pdf"));
    controller.cancel();
    test::settle();
    EXPECT_FALSE(controller.isPresented());
    EXPECT_FALSE(QFile::exists(pdf()));

    present();
    tap(QPointF(40, 700));
    EXPECT_FALSE(controller.isPresented());
    EXPECT_EQ(outcomes, (QList<bool>{false, false}));

    present();
    auto* print = qobject_cast<Button*>(panelView(QStringLiteral("printButton")));
    ASSERT_TRUE(print);
    tap(print->convertRectToView(print->bounds(), nullptr).center());
    // The dialogue says the page went and stays until its Done; the job counts once.
    const auto* status = qobject_cast<Label*>(panelView(QStringLiteral("printStatus")));
    ASSERT_TRUE(status);
    EXPECT_TRUE(controller.isPresented());
    EXPECT_EQ(status->text(), QStringLiteral("Sent to the printer"));
    // Disabled after success, so the same page cannot be sent twice from one dialogue.
    EXPECT_FALSE(print->isEnabled());
    EXPECT_EQ(outcomes, (QList<bool>{false, false, true}));
    auto* done = qobject_cast<Button*>(panelView(QStringLiteral("printCancel")));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), QStringLiteral("Done"));
    tap(done->convertRectToView(done->bounds(), nullptr).center());
    EXPECT_FALSE(controller.isPresented());
    // Done only closes the panel: the handler already ran when the page was sent.
    EXPECT_EQ(outcomes, (QList<bool>{false, false, true}));
    EXPECT_EQ(pdfTitle(pdf()), QStringLiteral("Kiosk-3 - Amber Road"));
}

TEST_F(PrintDialogueTest, WithoutAPrinterTheDialogueSaysSoAndOffersNoPrint)
{
    qunsetenv("OLVY_PRINT_TO_PDF");
    // The queue name has to be set before presenting, as the dialogue shows the missing printer as
    // soon as it opens.
    controller.setPrinterName(QStringLiteral("olvy-no-such-queue"));
    present();
    const auto* status = qobject_cast<Label*>(panelView(QStringLiteral("printStatus")));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), QStringLiteral("No printer is set up. Please ask a member of staff."));
    EXPECT_FALSE(qobject_cast<Button*>(panelView(QStringLiteral("printButton")))->isEnabled());
    controller.cancel();
    EXPECT_EQ(outcomes, QList<bool>{false});
}

TEST_F(PrintDialogueTest, AFailedJobIsToldAndTheDialogueStaysForAnotherTry)
{
    // A PDF in a folder that does not exist cannot be written.
    qputenv("OLVY_PRINT_TO_PDF", dir.filePath(QStringLiteral("missing/job.pdf")).toUtf8());
    present();
    controller.print();
    test::settle();
    EXPECT_TRUE(controller.isPresented());
    // A failure does not end the presentation, so the handler has not been called yet.
    EXPECT_TRUE(outcomes.isEmpty());
    const auto* status = qobject_cast<Label*>(panelView(QStringLiteral("printStatus")));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), QStringLiteral("The page could not be printed. Please ask a member of staff."));
    EXPECT_TRUE(qobject_cast<Button*>(panelView(QStringLiteral("printButton")))->isEnabled());

    // Changed while the dialogue is open, so the target has to be read again for each job. The
    // second try then succeeds without a new presentation.
    qputenv("OLVY_PRINT_TO_PDF", pdf().toUtf8());
    controller.print();
    test::settle();
    EXPECT_EQ(outcomes, QList<bool>{true});
    EXPECT_TRUE(QFile::exists(pdf()));
}

} // namespace
} // namespace olvy
