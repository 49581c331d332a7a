#pragma once

#include <QDateTime>
#include <QString>

namespace olvy {

// Dates as the device shows them, through ICU, in its default locale and time zone.
class DateFormatter {
public:
    // Medium date style and medium time style, for example "Jan 5, 2015, 3:04:05 PM" in en_US.
    static QString mediumDateTimeString(const QDateTime& date);
};

} // namespace olvy
