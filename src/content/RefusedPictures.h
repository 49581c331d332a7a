#pragma once

#include <QSet>
#include <QString>

namespace olvy {

// The pictures the store fetched and could not use (no picture, too large, beyond the transfer
// limits), so that they are not fetched again at every scan. The list belongs to one catalogue,
// named by its update time: a changed catalogue may name better pictures, so it starts afresh.
// Kept in a file of the caches folder, so it outlives a restart. Not thread-safe: the store
// uses it under its own lock.
class RefusedPictures {
public:
    explicit RefusedPictures(QString path);

    // Starts afresh when `catalogueStamp` differs from the one the list was made for.
    void useCatalogue(const QString& catalogueStamp);
    bool contains(const QString& name) const { return m_names.contains(name); }
    void add(const QString& name);

private:
    void save() const;

    QString m_path;
    QString m_catalogueStamp;
    QSet<QString> m_names;
};

} // namespace olvy
