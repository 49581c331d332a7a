#pragma once

#include <QString>

#include <optional>

namespace olvy {

// The application bundle: the read-only resource folder shipped with the app.
// Found, in order: OLVY_BUNDLE_DIR; <executable>/../bundle (build tree);
// <executable>/../share/olvy/bundle (install tree).
class Bundle {
public:
    static Bundle& mainBundle();

    QString resourcePath() const { return m_resourcePath; }
    // Path of resource `name` with extension `type` ("plist", "lproj", ...), or empty when absent.
    QString pathForResource(const QString& name, const QString& type) const;

    // The interface text for `key` in the user's current language, from
    // <language>.lproj/Localizable.strings: the key itself when the table has no entry for it,
    // none when the bundle has no folder for the language. `value` and `table` are not used;
    // they keep the call in the shape every caller writes. Called for every text shown, so the
    // parsed table is kept until the language changes.
    std::optional<QString> runTimeLocalizedStringForKey(const QString& key, const QString& value = {},
                                                        const QString& table = {}) const;

    explicit Bundle(QString resourcePath);

private:
    QString m_resourcePath;
};

} // namespace olvy
