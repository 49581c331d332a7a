#include "Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace olvy {

namespace {

QString locateResourcePath()
{
    const QByteArray overridden = qgetenv("OLVY_BUNDLE_DIR");
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    const QString executableDir = QCoreApplication::instance()
        ? QCoreApplication::applicationDirPath()
        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    for (const char* candidate : {"../bundle", "../share/olvy/bundle"}) {
        const QString path = QDir(executableDir).filePath(QString::fromLatin1(candidate));
        if (QFileInfo(path).isDir())
            return QDir::cleanPath(path);
    }
    return QDir::cleanPath(QDir(executableDir).filePath(QStringLiteral("../bundle")));
}

} // namespace

Bundle::Bundle(QString resourcePath)
    : m_resourcePath(std::move(resourcePath))
{
}

Bundle& Bundle::mainBundle()
{
    // Looked up again when OLVY_BUNDLE_DIR changes, so a test can point it at a fixture.
    static std::mutex mutex;
    static QByteArray override;
    static Bundle bundle(locateResourcePath());
    std::lock_guard lock(mutex);
    const QByteArray current = qgetenv("OLVY_BUNDLE_DIR");
    if (current != override) {
        override = current;
        bundle = Bundle(locateResourcePath());
    }
    return bundle;
}

QString Bundle::pathForResource(const QString& name, const QString& type) const
{
    const QString file = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    const QString path = QDir(m_resourcePath).filePath(file);
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace olvy
