#pragma once

#include <QString>

namespace olvy {

// The per-user folders. OLVY_HOME, when set, holds the whole per-user state
// (Documents/, Caches/, Preferences/) so that tests and several instances never share files.
class FileSystem {
public:
    static QString documentsDirectory();
    static QString cachesDirectory();
    static QString preferencesDirectory();

    // Writes `data` to a temporary file beside `path` and renames it over `path`,
    // so that a crash never leaves a half-written file under the final name.
    static bool writeAtomically(const QString& path, const QByteArray& data);
    // Copies `source` to a temporary file beside `destination`, then renames it over it.
    static bool copyAtomically(const QString& source, const QString& destination);
};

} // namespace olvy
