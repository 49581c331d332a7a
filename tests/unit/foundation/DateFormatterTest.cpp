/*
 * Checks that a date is formatted in the medium style of ICU's default locale and time zone. Each
 * case sets both defaults through a scoped object, formats the same UTC moment, and compares the
 * text after its spaces are made plain.
 */
#include "platform/foundation/DateFormatter.h"

#include <QTimeZone>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

using namespace olvy;

namespace {

// Sets ICU's default locale and time zone for one test and restores them afterwards.
class DeviceSettings {
public:
    // The current defaults are copied in the initializers, before the body replaces them.
    DeviceSettings(const char* locale, const char* zone)
        : m_locale(icu::Locale::getDefault())
        , m_zone(icu::TimeZone::createDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
    }
    ~DeviceSettings()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_locale, status);
        // adoptDefault takes ownership of the saved zone, so it must not be deleted here.
        icu::TimeZone::adoptDefault(m_zone);
    }

private:
    icu::Locale m_locale;
    icu::TimeZone* m_zone;
};

// ICU separates the time from its day period with a narrow no-break space in some versions.
QString plainSpaces(QString text)
{
    return text.replace(QChar(0x202f), QLatin1Char(' ')).replace(QChar(0x00a0), QLatin1Char(' '));
}

TEST(DateFormatterTest, MediumDateAndTimeInTheDeviceLocaleAndZone)
{
    // 15:04:05 UTC is 10:04:05 in New York (UTC-5 in January) and 16:04:05 in Berlin and Paris
    // (UTC+1).
    const QDateTime date(QDate(2015, 1, 5), QTime(15, 4, 5), QTimeZone::utc());
    struct Case {
        const char* locale;
        const char* zone;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"en_US", "UTC", QStringLiteral("Jan 5, 2015, 3:04:05 PM")},
        {"en_US", "America/New_York", QStringLiteral("Jan 5, 2015, 10:04:05 AM")},
        {"de_DE", "Europe/Berlin", QStringLiteral("05.01.2015, 16:04:05")},
        {"fr_FR", "Europe/Paris", QStringLiteral("5 janv. 2015, 16:04:05")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Restored at the end of each pass; the formatter must pick up the new defaults on every
        // call.
        DeviceSettings device(c.locale, c.zone);
        EXPECT_EQ(plainSpaces(DateFormatter::mediumDateTimeString(date)), c.expected);
    }
}

} // namespace
