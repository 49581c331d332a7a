#pragma once

#include "platform/foundation/WorkerThread.h"
#include "platform/print/ImagePrinter.h"
#include "platform/ui/Popover.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

namespace olvy {

class BarButtonItem;
class PrintPanel;

// The print dialogue: a small panel in a popover from a bar item naming the printer, with
// Cancel and Print. Print sends the picture on a worker thread (ImagePrinter) while the panel
// says so; a failure is told in the panel, which stays open for another try. The completion
// runs once when the dialogue goes: true when the picture was printed, false when cancelled,
// touched away or dismissed.
class PrintInteractionController : public QObject, private PopoverControllerDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void(PrintInteractionController* controller, bool completed)>;

    explicit PrintInteractionController(QObject* parent = nullptr);
    ~PrintInteractionController() override;

    const PrintInfo& printInfo() const { return m_printInfo; }
    void setPrintInfo(const PrintInfo& info) { m_printInfo = info; }
    const QImage& printingItem() const { return m_printingItem; }
    void setPrintingItem(const QImage& image) { m_printingItem = image; }
    // The CUPS queue; empty for the system's default.
    void setPrinterName(const QString& name) { m_printerName = name; }

    bool presentFromBarButtonItem(BarButtonItem* item, bool animated, Completion completion);
    void dismissAnimated(bool animated);
    bool isPresented() const { return m_popover && m_popover->isPopoverVisible(); }

    // What the panel's Print and Cancel do (also for automation and tests).
    void print();
    void cancel() { finish(false, true); }

    static constexpr qreal kPanelWidth = 320;
    static constexpr qreal kPanelHeight = 180;

private:
    void popoverControllerDidDismissPopover(PopoverController* popover) override;
    void finish(bool completed, bool animated);

    PrintInfo m_printInfo;
    QImage m_printingItem;
    QString m_printerName;
    Completion m_completion;
    QPointer<PopoverController> m_popover;
    // The popover's content: lives as long as `m_popover`.
    PrintPanel* m_panel = nullptr;
    WorkerThread m_worker;
};

} // namespace olvy
