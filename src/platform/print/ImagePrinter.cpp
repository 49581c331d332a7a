/*
 * Turns one image into a one-page print job, or into a PDF file when the environment asks for one.
 * destinationName() settles where the page goes, and printImage() relies on that answer both to
 * stop early when there is nowhere to print and to set up the QPrinter. The outcome is returned as
 * a value, and each ending also leaves a line in the system log.
 */
#include "platform/print/ImagePrinter.h"

#include "platform/foundation/SystemLog.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace olvy {

namespace {

QString pdfPath()
{
    return qEnvironmentVariable("OLVY_PRINT_TO_PDF");
}

} // namespace

QString ImagePrinter::destinationName(const QString& printerName)
{
    if (!pdfPath().isEmpty())
        return pdfPath();
    // A named queue the system does not know gives an empty name, not the default printer, so a
    // job never lands on a printer nobody chose.
    if (!printerName.isEmpty())
        return QPrinterInfo::printerInfo(printerName).isNull() ? QString() : printerName;
    return QPrinterInfo::defaultPrinterName();
}

PrintOutcome ImagePrinter::printImage(const QImage& image, const PrintInfo& info, const QString& printerName)
{
    const QString destination = destinationName(printerName);
    if (destination.isEmpty()) {
        SystemLog::write(printerName.isEmpty() ? QStringLiteral("print: no default printer")
                                               : QStringLiteral("print: no printer queue named '%1'").arg(printerName));
        return PrintOutcome::NoPrinter;
    }
    const bool photo = info.outputType == PrintInfo::OutputType::Photo;
    QPrinter printer(photo ? QPrinter::HighResolution : QPrinter::ScreenResolution);
    if (!pdfPath().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(destination);
    } else {
        printer.setPrinterName(destination);
    }
    printer.setDocName(info.jobName);
    printer.setCreator(QStringLiteral("Olvy"));
    printer.setColorMode(QPrinter::Color);
    // Must come before the page is measured below, since the orientation swaps its width and
    // height. A square image stays portrait.
    printer.setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape : QPageLayout::Portrait);

    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer)) {
        SystemLog::write(QStringLiteral("print: cannot start a job on %1").arg(destination));
        return PrintOutcome::Failed;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only the width and height are used: the painter's origin already sits at the corner of the
    // printable area, so adding the margins again would shift the picture.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Small images are enlarged too. A 400 x 200 image on a 1000 x 800 area becomes 1000 x 500 and
    // is drawn at (0, 150).
    QSizeF size = QSizeF(image.size()).scaled(page.size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((page.width() - size.width()) / 2, (page.height() - size.height()) / 2), size);
    painter.drawImage(target, image);
    if (!painter.end()) {
        SystemLog::write(QStringLiteral("print: the job on %1 failed").arg(destination));
        return PrintOutcome::Failed;
    }
    SystemLog::write(QStringLiteral("print: '%1' sent to %2").arg(info.jobName, destination));
    return PrintOutcome::Printed;
}

} // namespace olvy
