/*
 * Builds the update request's address and the path of the downloaded catalogue; a local time of 5
 * March 2024, 09:07 ends the address in "/2024-03-05-09-07".
 */
#include "UpdateAddress.h"

#include "platform/foundation/FileSystem.h"

#include <QDir>

namespace olvy {

QString updateAddress(const QString& updateLocation, const QString& appUuid, const QDateTime& lastUpdate)
{
    const QDateTime local = lastUpdate.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // The temporary UTF-8 arrays live until the whole expression ends, so their pointers stay
    // valid during formatting.
    return QString::asprintf("%s/%s/%d-%02d-%02d-%02d-%02d", updateLocation.toUtf8().constData(), appUuid.toUtf8().constData(),
                             date.year(), date.month(), date.day(), time.hour(), time.minute());
}

QString replacementDatabasePath()
{
    return QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("newDatabase.sqlite"));
}

} // namespace olvy
