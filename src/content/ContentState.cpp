/*
 * Keeps one JSON file with a section for each kind of record. The public record functions build
 * their section and pass it to record(), which adds the time in UTC, reads the whole file,
 * replaces that section and writes everything back.
 */
#include "ContentState.h"

#include "platform/foundation/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <mutex>

namespace olvy {

namespace {

// Held across both the read and the write in record(); otherwise two threads could start from the
// same state and the later write would drop the other's section. read() does not take it, so
// record() can call read() while holding it.
std::mutex g_mutex;

QString utc(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// Replaces one section of the file under the lock.
void record(const QString& section, QJsonObject value)
{
    value.insert(QStringLiteral("recorded"), utc(QDateTime::currentDateTimeUtc()));
    std::lock_guard lock(g_mutex);
    QJsonObject state = ContentState::read();
    state.insert(section, value);
    FileSystem::writeAtomically(ContentState::path(), QJsonDocument(state).toJson());
}

} // namespace

QString ContentState::path()
{
    return QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("content_state.json"));
}

void ContentState::recordInstall(const QDateTime& lastUpdate, qint64 fragrances, const QString& signedBy)
{
    record(QStringLiteral("catalogue"), {{QStringLiteral("last_update"), utc(lastUpdate)}, {QStringLiteral("fragrances"), fragrances}, {QStringLiteral("signed_by"), signedBy.isEmpty() ? QJsonValue() : QJsonValue(signedBy)}});
}

void ContentState::recordCheck(const QString& outcome)
{
    record(QStringLiteral("last_check"), {{QStringLiteral("outcome"), outcome}});
}

void ContentState::recordPictures(int stored, int missing, int refused)
{
    record(QStringLiteral("pictures"), {{QStringLiteral("stored"), stored}, {QStringLiteral("missing"), missing}, {QStringLiteral("refused"), refused}});
}

QJsonObject ContentState::read()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that does not parse gives an empty object, just as a file that cannot be opened does.
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace olvy
