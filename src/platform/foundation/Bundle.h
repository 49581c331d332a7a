#pragma once

#include <QString>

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

    explicit Bundle(QString resourcePath);

private:
    QString m_resourcePath;
};

} // namespace olvy
