#pragma once

#include <QImage>
#include <QString>

namespace olvy {

// What a print job is: its kind of output and the name the print queue shows for it.
struct PrintInfo {
    enum class OutputType { General, Photo };
    OutputType outputType = OutputType::General;
    QString jobName;
};

enum class PrintOutcome { Printed, NoPrinter, Failed };

// Prints one picture on one page, scaled to the page's printable area without changing its
// proportions, landscape for a picture wider than high; a photo in colour at the printer's
// high resolution (colour always). `printerName` names a CUPS queue, empty for the system's default.
// OLVY_PRINT_TO_PDF=<path> writes the page to that PDF file instead (the job name becomes the
// document's title), for tests and kiosks without a printer. May run on any thread.
class ImagePrinter {
public:
    static PrintOutcome printImage(const QImage& image, const PrintInfo& info, const QString& printerName);
    // The queue a job goes to (or the PDF file's path); empty when there is none.
    static QString destinationName(const QString& printerName);
};

} // namespace olvy
