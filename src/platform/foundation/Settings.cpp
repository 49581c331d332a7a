/*
 * Reads single settings out of a configuration map and replaces unusable values with workable
 * ones, logging what was wrong so that a bad configuration doesn't stop the program.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/SystemLog.h"

#include <QSysInfo>

namespace olvy {

// With fallback 10 and range 1 to 60, 30 is returned as it is, 90 becomes 60, and the text "30"
// becomes 10; the last two are logged. Both bounds are themselves allowed.
double numberSetting(const QVariantMap& config, const QString& key, NumberRange range)
{
    const QVariant value = config.value(key);
    if (!value.isValid())
        return range.fallback;
    // A property list number is a number; a text is not, even when it reads as one.
    const bool isNumber = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
        || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong;
    const double number = value.toDouble();
    double used = range.fallback;
    // NaN fails both comparisons and so falls through to the logged path, while an infinity is
    // clamped to a bound below.
    if (isNumber && number >= range.minimum && number <= range.maximum)
        return number;
    if (isNumber && number == number)  // NaN takes the fallback
        used = number < range.minimum ? range.minimum : range.maximum;
    SystemLog::write(QStringLiteral("setting %1 = %2 is not a number from %3 to %4; using %5")
                         .arg(key, value.toString())
                         .arg(range.minimum)
                         .arg(range.maximum)
                         .arg(used));
    return used;
}

QString deviceNameSetting(const QVariantMap& config)
{
    const QString configured = config.value(QStringLiteral("device_name")).toString().trimmed();
    // A name of spaces alone is empty once trimmed and gives the host name.
    return configured.isEmpty() ? QSysInfo::machineHostName() : configured;
}

QStringList reportMissingSettings(const QVariantMap& config, const QStringList& keys)
{
    QStringList missing;
    for (const QString& key : keys) {
        // An empty text counts as lacking, just like an absent key, but 0 and false have a text
        // and count as present.
        if (config.value(key).toString().isEmpty())
            missing.append(key);
    }
    if (!missing.isEmpty())
        SystemLog::write(QStringLiteral("the configuration lacks %1").arg(missing.join(QStringLiteral(", "))));
    return missing;
}

} // namespace olvy
