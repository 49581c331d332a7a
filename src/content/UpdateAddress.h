#pragma once

#include <QDateTime>
#include <QString>

namespace olvy {

// The address that asks the update service for a catalogue newer than `lastUpdate`:
// "<location>/<app uuid>/YYYY-MM-DD-HH-MM", the time in the device's time zone.
QString updateAddress(const QString& updateLocation, const QString& appUuid, const QDateTime& lastUpdate);

// Where a downloaded catalogue waits to be validated and swapped in.
QString replacementDatabasePath();

} // namespace olvy
