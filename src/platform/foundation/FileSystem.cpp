/*
 * Resolves the per-user folders and replaces files whole. Both writers send their data to a
 * QSaveFile, and the destination changes only when commit succeeds; until then an existing file
 * keeps its old content.
 */
#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace olvy {

namespace {

// `leaf` counts only when OLVY_HOME is set: /tmp/a gives /tmp/a/Documents, otherwise Qt picks the
// place for `location`. The folder is created on each call if it is missing.
QString perUserDirectory(const char* leaf, QStandardPaths::StandardLocation location)
{
    const QByteArray home = qgetenv("OLVY_HOME");
    QString path = home.isEmpty()
        ? QStandardPaths::writableLocation(location)
        : QDir(QString::fromLocal8Bit(home)).filePath(QString::fromLatin1(leaf));
    QDir().mkpath(path);
    return path;
}

} // namespace

QString FileSystem::documentsDirectory()
{
    return perUserDirectory("Documents", QStandardPaths::AppDataLocation);
}

QString FileSystem::cachesDirectory()
{
    return perUserDirectory("Caches", QStandardPaths::CacheLocation);
}

QString FileSystem::preferencesDirectory()
{
    return perUserDirectory("Preferences", QStandardPaths::AppConfigLocation);
}

bool FileSystem::writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure, and cancelling discards the temporary file.
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool FileSystem::copyAtomically(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A negative count is a read error and zero is the end of the file, so an empty source
        // still yields an empty destination.
        if (n < 0 || (n > 0 && out.write(buffer, n) != n)) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
    }
    return out.commit();
}

} // namespace olvy
