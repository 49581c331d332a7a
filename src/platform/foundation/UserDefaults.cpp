#include "UserDefaults.h"

#include "platform/foundation/FileSystem.h"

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
    settings().setValue(key, value);
    settings().sync();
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
    settings().setValue(key, value);
    settings().sync();
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    std::lock_guard lock(m_mutex);
    settings().remove(key);
    settings().sync();
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    settings().sync();
    return settings().status() == QSettings::NoError;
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
