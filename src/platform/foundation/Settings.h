#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace olvy {

// The range a numeric setting may take, and the value used when it is missing or unusable.
struct NumberRange {
    double fallback;
    double minimum;
    double maximum;
};

// The number under `key` of a configuration. A missing key gives the fallback quietly. A value
// that is no number gives the fallback, one outside the range the nearest bound, each with one
// log line naming the key, the value found and the value used.
double numberSetting(const QVariantMap& config, const QString& key, NumberRange range);

// The kiosk's name: "device_name" of the configuration (trimmed), else the host name.
QString deviceNameSetting(const QVariantMap& config);

// Logs, in one line, which of `keys` the configuration lacks (nothing when it has them all);
// returns them.
QStringList reportMissingSettings(const QVariantMap& config, const QStringList& keys);

} // namespace olvy
