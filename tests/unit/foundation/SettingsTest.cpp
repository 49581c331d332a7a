/*
 * Checks how configuration values are read: numbers are held to a range, and required keys that
 * are absent are reported. Each correction or report must produce exactly one log line, and
 * acceptable input none.
 */
#include "platform/foundation/Settings.h"
#include "platform/foundation/SystemLog.h"

#include <gtest/gtest.h>

using namespace olvy;

namespace {

TEST(SettingsTest, NumbersOutsideTheirRangeOrOfAnotherTypeAreReplacedWithOneLine)
{
    // Default, minimum and maximum, in that order, as the cases show: a missing value gives 0,
    // 0.00001 is raised to 0.001, and 1e12 is lowered to 10080. The default may lie outside the
    // range.
    const NumberRange interval{0, 0.001, 10080};
    struct Case {
        const char* what;
        QVariant value;
        double used;
        QString line;  // empty: none
    };
    // A number out of range moves to the nearer limit, while a value of another type gives the
    // default, even the text "20", which could be converted.
    const std::vector<Case> cases = {
        {"missing", QVariant(), 0, QString()},
        {"in range", QVariant(15.5), 15.5, QString()},
        {"a whole number", QVariant(qint64(30)), 30, QString()},
        {"too small", QVariant(0.00001), 0.001,
         QStringLiteral("setting update_interval_minutes = 1e-05 is not a number from 0.001 to 10080; using 0.001")},
        {"too large for the timer", QVariant(1e12), 10080,
         QStringLiteral("setting update_interval_minutes = 1e+12 is not a number from 0.001 to 10080; using 10080")},
        {"text that reads as a number", QVariant(QStringLiteral("20")), 0,
         QStringLiteral("setting update_interval_minutes = 20 is not a number from 0.001 to 10080; using 0")},
        {"a flag", QVariant(true), 0,
         QStringLiteral("setting update_interval_minutes = true is not a number from 0.001 to 10080; using 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemLog::Capture log;
        QVariantMap config{{QStringLiteral("retailer"), QStringLiteral("Shop 12")}};
        // An invalid QVariant stands for a missing key, so nothing is inserted and the default is
        // used silently.
        if (c.value.isValid())
            config.insert(QStringLiteral("update_interval_minutes"), c.value);
        EXPECT_EQ(numberSetting(config, QStringLiteral("update_interval_minutes"), interval), c.used);
        EXPECT_EQ(log.lines(), c.line.isEmpty() ? QStringList() : QStringList{c.line});
    }
}

TEST(SettingsTest, MissingRequiredKeysAreNamedInOneLine)
{
    const QStringList required = {QStringLiteral("update_location"), QStringLiteral("app_uuid"), QStringLiteral("image_location")};
    SystemLog::Capture log;
    // image_location is present but has no text, which counts as missing. The result follows the
    // order of the required list, not the sorted order of the map.
    EXPECT_EQ(reportMissingSettings({{QStringLiteral("app_uuid"), QStringLiteral("shop-3")}, {QStringLiteral("image_location"), QString()}},
                                    required),
              (QStringList{QStringLiteral("update_location"), QStringLiteral("image_location")}));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("the configuration lacks update_location, image_location")});
    const QVariantMap whole{{QStringLiteral("update_location"), QStringLiteral("http://a")},
                            {QStringLiteral("app_uuid"), QStringLiteral("b")},
                            {QStringLiteral("image_location"), QStringLiteral("http://c/%@")}};
    EXPECT_TRUE(reportMissingSettings(whole, required).isEmpty());
    // Still the line from the first call, so the complete configuration added none.
    EXPECT_EQ(log.lines().size(), 1);
}

} // namespace
