#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace olvy {

// The user's persisted settings: an ini file in FileSystem::preferencesDirectory().
// The file follows OLVY_HOME, so each test and each instance has its own. Every change is
// written at once (the settings are few and rarely change), so nothing waits in memory.
class UserDefaults {
public:
    static UserDefaults& standardUserDefaults();

    // An absent key, or one that holds no list, reads as an empty list.
    QStringList stringArrayForKey(const QString& key);
    void setStringArray(const QStringList& value, const QString& key);
    std::optional<QString> stringForKey(const QString& key);
    void setString(const QString& value, const QString& key);
    void removeObjectForKey(const QString& key);
    // Picks up changes other processes made; false when the file cannot be written or read.
    bool synchronize();

    // The language rule: the first "AppleLanguages" entry cut to its first two characters
    // when it is longer, "en" when there is none. Read afresh on every call.
    QString preferredLanguageCode();

    static QString filePath();

private:
    // Sets (or, with an invalid value, removes) `key` and writes the file, unless it holds that already.
    void change(const QString& key, const QVariant& value);
    // Whether the file's `key` reads as `value` (an invalid value: the key is absent).
    bool holds(const QString& key, const QVariant& value);
    // Writes the file; a failure is logged once until a write succeeds again.
    bool write();
    UserDefaults() = default;
    QSettings& settings();

    std::recursive_mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    bool m_writeFailing = false;
    // Changes since the last successful write (an invalid value: removed).
    std::map<QString, QVariant> m_unwritten;
};

} // namespace olvy
