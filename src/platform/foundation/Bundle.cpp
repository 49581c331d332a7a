/*
 * Finds the resource folder and answers lookups in it, including the interface texts of the
 * current language. mainBundle holds the shared instance and replaces it when the environment
 * override changes. Text lookup goes through pathForResource to the language folder, then to a
 * parsed table shared by all Bundle objects behind its own mutex.
 */
#include "Bundle.h"

#include "platform/foundation/StringsTable.h"
#include "platform/foundation/UserDefaults.h"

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
    // applicationDirPath needs an application object, so before one exists the folder comes from
    // the /proc link. The section call drops the last component: /opt/olvy/bin/olvy becomes
    // /opt/olvy/bin.
    const QString executableDir = QCoreApplication::instance()
        ? QCoreApplication::applicationDirPath()
        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    for (const char* candidate : {"../bundle", "../share/olvy/bundle"}) {
        const QString path = QDir(executableDir).filePath(QString::fromLatin1(candidate));
        if (QFileInfo(path).isDir())
            return QDir::cleanPath(path);
    }
    // With neither folder present the build tree path is still returned, and lookups in it then
    // find nothing.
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
    // An unset and an empty variable compare equal here, and locateResourcePath treats them alike
    // too.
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

std::optional<QString> Bundle::runTimeLocalizedStringForKey(const QString& key, const QString&, const QString&) const
{
    const QString languageFolder = pathForResource(UserDefaults::standardUserDefaults().preferredLanguageCode(), QStringLiteral("lproj"));
    if (languageFolder.isEmpty())
        return std::nullopt;

    // One parsed table is kept: the current language's. Another language or bundle reads its file.
    static std::mutex mutex;
    static QString cachedPath;
    static StringsTable cachedTable;
    const QString path = QDir(languageFolder).filePath(QStringLiteral("Localizable.strings"));
    std::lock_guard lock(mutex);
    // The full path is the cache key, so it tells both languages and bundles apart. A missing file
    // is cached as an empty table, which makes each key come back as its own text.
    if (path != cachedPath) {
        cachedTable = QFileInfo::exists(path) ? StringsTable::readFile(path) : StringsTable();
        cachedPath = path;
    }
    return cachedTable.value(key).value_or(key);
}

} // namespace olvy
