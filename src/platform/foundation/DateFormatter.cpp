#include "DateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace olvy {

QString DateFormatter::mediumDateTimeString(const QDateTime& date)
{
    // Created per call so that a change of the default locale or time zone shows at once.
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium));
    if (!format)
        return date.toString(Qt::ISODate);
    icu::UnicodeString text;
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace olvy
