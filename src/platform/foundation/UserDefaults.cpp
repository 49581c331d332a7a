#include "UserDefaults.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/SystemLog.h"

#include <QDir>

namespace olvy {

UserDefaults& UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults;
    return defaults;
}

QString UserDefaults::filePath()
{
    return QDir(FileSystem::preferencesDirectory()).filePath(QStringLiteral("olvy.ini"));
}

QSettings& UserDefaults::settings()
{
    // Reopened when OLVY_HOME has moved the preferences folder since the last call.
    const QString path = filePath();
    if (!m_settings || m_settings->fileName() != path)
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    return *m_settings;
}

QStringList UserDefaults::stringArrayForKey(const QString& key)
{
    std::lock_guard lock(m_mutex);
    const QVariant value = settings().value(key);
    // The ini file cannot tell a one-element list from a string: it reads back as the string.
    if (value.typeId() == QMetaType::QString)
        return {value.toString()};
    return value.typeId() == QMetaType::QStringList ? value.toStringList() : QStringList();
}

void UserDefaults::setStringArray(const QStringList& value, const QString& key)
{
    std::lock_guard lock(m_mutex);
    change(key, value);
}

std::optional<QString> UserDefaults::stringForKey(const QString& key)
{
    std::lock_guard lock(m_mutex);
    const QVariant value = settings().value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void UserDefaults::setString(const QString& value, const QString& key)
{
    std::lock_guard lock(m_mutex);
    change(key, value);
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    std::lock_guard lock(m_mutex);
    change(key, QVariant());
}

bool UserDefaults::holds(const QString& key, const QVariant& value)
{
    const QVariant stored = settings().value(key);
    // The file stores a one-element list as that one string.
    if (value.typeId() == QMetaType::QStringList && stored.typeId() == QMetaType::QString)
        return value.toStringList() == QStringList{stored.toString()};
    return stored == value;
}

void UserDefaults::change(const QString& key, const QVariant& value)
{
    // Every launch sets the same values again; rewriting the file (and waiting for the disk)
    // for them would change nothing in it.
    if (!m_writeFailing && holds(key, value))
        return;
    m_unwritten[key] = value;
    if (value.isValid())
        settings().setValue(key, value);
    else
        settings().remove(key);
    write();
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    return write();
}

bool UserDefaults::write()
{
    // The file is replaced whole (written beside it, then renamed), so a failed write leaves the
    // previous values on disk; this run keeps the new ones and writes them at the next change.
    if (m_writeFailing) {
        // QSettings keeps its first error for good: a fresh one over the file, given the
        // changes not yet written, makes the next attempt.
        m_settings.reset();
        for (const auto& [key, value] : m_unwritten) {
            if (value.isValid())
                settings().setValue(key, value);
            else
                settings().remove(key);
        }
    }
    QSettings& file = settings();
    file.sync();
    if (file.status() == QSettings::NoError) {
        m_unwritten.clear();
        m_writeFailing = false;
        return true;
    }
    if (!m_writeFailing)
        SystemLog::write(QStringLiteral("settings could not be written to %1; the previous ones stay until a write succeeds").arg(file.fileName()));
    m_writeFailing = true;
    return false;
}

QString UserDefaults::preferredLanguageCode()
{
    const QStringList languages = stringArrayForKey(QStringLiteral("AppleLanguages"));
    if (languages.isEmpty())
        return QStringLiteral("en");
    const QString& first = languages.first();
    return first.size() >= 3 ? first.left(2) : first;
}

} // namespace olvy
