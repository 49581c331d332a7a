#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace olvy {

// The user's persisted settings: an ini file in FileSystem::preferencesDirectory().
// The file follows OLVY_HOME, so each test and each instance has its own.
class UserDefaults {
public:
    static UserDefaults& standardUserDefaults();

    // An absent key, or one that holds no list, reads as an empty list.
    QStringList stringArrayForKey(const QString& key);
    void setStringArray(const QStringList& value, const QString& key);
    std::optional<QString> stringForKey(const QString& key);
    void setString(const QString& value, const QString& key);
    void removeObjectForKey(const QString& key);
    // Writes pending changes to the file and picks up changes other processes made.
    bool synchronize();

    // The language rule: the first "AppleLanguages" entry cut to its first two characters
    // when it is longer, "en" when there is none. Read afresh on every call.
    QString preferredLanguageCode();

    static QString filePath();

private:
    UserDefaults() = default;
    QSettings& settings();

    std::recursive_mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace olvy
