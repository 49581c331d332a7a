/*
 * Shows a small popover panel and sends one picture to ImagePrinter on a worker thread. Presenting
 * stores the completion and builds a fresh panel and popover; the panel's buttons call back into
 * the controller, which tells the panel what to show while the job runs and when its outcome
 * arrives. The completion is shared by two paths: a printed page reports true, and every way of
 * closing reports false. Whichever comes first empties it, so the later one finds nothing to call.
 */
#include "platform/print/PrintInteractionController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanelStyle.h"
#include "platform/ui/ViewController.h"

#include <QFileInfo>

namespace olvy {

namespace {

using panelstyle::text;

constexpr qreal kInset = 16;
constexpr qreal kButtonHeight = 44;

} // namespace

// The panel's screen: title, printer, a line of status, and the two buttons.
class PrintPanel : public ViewController {
public:
    explicit PrintPanel(PrintInteractionController* controller, const QString& destination)
        : m_controller(controller), m_destination(destination)
    {
    }

    void loadView() override
    {
        // With a panel of 320 by 180, the inner width is 288, each button is 136 wide and the
        // button row starts at 120, below the status line that ends at 112. Cancel spans 16 to 152
        // and Print 168 to 304, which leaves the same inset of 16 at both sides and between them.
        auto* root = new View(QRectF(0, 0, PrintInteractionController::kPanelWidth, PrintInteractionController::kPanelHeight));
        root->setBackgroundColor(Qt::white);
        const qreal width = root->bounds().width() - 2 * kInset;
        auto* title = new Label(text(QStringLiteral("print.title")));
        title->setObjectName(QStringLiteral("printTitle"));
        title->setFont(Font::avenirHeavy(17));
        title->setTextAlignment(Qt::AlignHCenter);
        title->setFrame(QRectF(kInset, 14, width, 24));
        root->addSubview(title);
        // A PDF destination is named by its file, a queue by its name.
        const QString shownName = QFileInfo(m_destination).isAbsolute() ? QFileInfo(m_destination).fileName() : m_destination;
        auto* printer = new Label(m_destination.isEmpty() ? QString() : text(QStringLiteral("print.printer")).replace(QLatin1String("%@"), shownName));
        printer->setObjectName(QStringLiteral("printerName"));
        printer->setFont(Font::helveticaNeue(14));
        printer->setTextAlignment(Qt::AlignHCenter);
        printer->setFrame(QRectF(kInset, 44, width, 20));
        root->addSubview(printer);
        m_status = panelstyle::statusLabel(QStringLiteral("printStatus"));
        m_status->setFrame(QRectF(kInset, 68, width, 44));
        root->addSubview(m_status);
        if (m_destination.isEmpty())
            panelstyle::showStatus(m_status, text(QStringLiteral("print.no_printer")), true);
        const qreal buttonWidth = (width - kInset) / 2;
        const qreal buttonTop = root->bounds().height() - kInset - kButtonHeight;
        m_cancel = panelstyle::textButton(QStringLiteral("printCancel"), text(QStringLiteral("all.cancel")));
        m_cancel->setFrame(QRectF(kInset, buttonTop, buttonWidth, kButtonHeight));
        m_print = panelstyle::textButton(QStringLiteral("printButton"), text(QStringLiteral("print.print")));
        m_print->setFrame(QRectF(2 * kInset + buttonWidth, buttonTop, buttonWidth, kButtonHeight));
        // Without a destination there is nothing to print to, so only Cancel works and the status
        // line set above says why.
        m_print->setEnabled(!m_destination.isEmpty());
        root->addSubview(m_cancel);
        root->addSubview(m_print);
        // The button handlers hold a guarded pointer, which turns null when the controller is
        // destroyed, so a late touch does nothing.
        QPointer<PrintInteractionController> controller(m_controller);
        m_cancel->addTarget(Control::Event::TouchUpInside, [controller](Control*) {
            if (controller)
                controller->cancel();
        });
        m_print->addTarget(Control::Event::TouchUpInside, [controller](Control*) {
            if (controller)
                controller->print();
        });
        setView(root);
    }

    void showPrinting()
    {
        // The label and the buttons are null until loadView() has run, so the view is asked for
        // before they are used.
        view();
        panelstyle::showStatus(m_status, text(QStringLiteral("print.printing")), false);
        m_print->setEnabled(false);
    }
    void showSent()
    {
        view();
        panelstyle::showStatus(m_status, text(QStringLiteral("print.sent")), false);
        m_print->setEnabled(false);
        m_cancel->setTitle(text(QStringLiteral("mail.done")));
    }
    void showFailure(PrintOutcome outcome)
    {
        view();
        panelstyle::showStatus(m_status,
            text(outcome == PrintOutcome::NoPrinter ? QStringLiteral("print.no_printer") : QStringLiteral("print.failed")), true);
        // Undoes the disabling by showPrinting(), so the same panel can start another try.
        m_print->setEnabled(true);
    }

private:
    PrintInteractionController* m_controller;
    QString m_destination;
    Label* m_status = nullptr;
    Button* m_cancel = nullptr;
    Button* m_print = nullptr;
};

PrintInteractionController::PrintInteractionController(QObject* parent)
    : QObject(parent)
{
}

PrintInteractionController::~PrintInteractionController()
{
    delete m_popover;
}

bool PrintInteractionController::presentFromBarButtonItem(BarButtonItem* item, bool animated, Completion completion)
{
    // A second call while the dialogue is open changes nothing: the completion passed with it is
    // dropped without being called, and the first one stays in place.
    if (isPresented())
        return false;
    m_completion = std::move(completion);
    // The destination is looked up once for each presentation; a printer name set later changes
    // where print() sends the job but not the name in the panel.
    auto* panel = new PrintPanel(this, ImagePrinter::destinationName(m_printerName));
    m_panel = panel;
    delete m_popover;
    m_popover = new PopoverController(panel);
    m_popover->setDelegate(this);
    m_popover->setPopoverContentSize(QSizeF(kPanelWidth, kPanelHeight), false);
    m_popover->presentPopoverFromBarButtonItem(item, animated);
    return true;
}

void PrintInteractionController::dismissAnimated(bool animated)
{
    finish(false, animated);
}

void PrintInteractionController::print()
{
    // One job at a time: a call without an open panel, or while the worker still has a job, is
    // ignored.
    if (!isPresented() || m_worker.isBusy())
        return;
    m_panel->showPrinting();
    // The job works on its own copies, so the setters can change the members while it runs. QImage
    // shares its pixels until one side writes, which keeps the copy cheap.
    const QImage image = m_printingItem;
    const PrintInfo info = m_printInfo;
    const QString printerName = m_printerName;
    m_worker.start<PrintOutcome>(
        this, [image, info, printerName] { return ImagePrinter::printImage(image, info, printerName); },
        [this](PrintOutcome outcome) {
            if (outcome == PrintOutcome::Printed) {
                // The dialogue stays to say the page is on its way, until its Done or a touch away.
                m_panel->showSent();
                // The completion is taken out before it is called, so touching Done afterwards,
                // which goes through cancel() and finish(false, true), does not report a second
                // result. If the dialogue was cancelled during printing, false has already been
                // told and nothing is called here.
                if (Completion completion = std::exchange(m_completion, {}))
                    completion(this, true);
            } else if (m_popover) {
                // The completion is kept on a failure: a later try can still report true, and
                // closing the panel reports false.
                m_panel->showFailure(outcome);
            }
        });
}

void PrintInteractionController::popoverControllerDidDismissPopover(PopoverController*)
{
    finish(false, false);
}

// Each caller passes false for `completed`; true is told only by print().
void PrintInteractionController::finish(bool completed, bool animated)
{
    if (m_popover && m_popover->isPopoverVisible())
        m_popover->dismissPopoverAnimated(animated);
    // Emptying the member first lets the completion present the dialogue again: the new completion
    // it stores is not wiped when this call returns.
    if (Completion completion = std::exchange(m_completion, {}))
        completion(this, completed);
}

} // namespace olvy
