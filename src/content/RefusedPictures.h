#pragma once

#include <QSet>
#include <QString>

#include <mutex>

namespace olvy {

// The pictures the store fetched and could not use (no picture, too large, beyond the transfer
// limits), so that they are not fetched again at every scan. The list belongs to one catalogue,
// named by its update time: a changed catalogue may name better pictures, so it starts afresh.
// Kept in a file of the documents folder, so it outlives a restart: the catalogue's stamp on the
// first line, then one name a line, each refusal appended. Safe to use from any thread.
class RefusedPictures {
public:
    explicit RefusedPictures(QString path);

    // Starts afresh when `catalogueStamp` differs from the one the list was made for.
    void useCatalogue(const QString& catalogueStamp);
    bool contains(const QString& name) const;
    void add(const QString& name);

private:
    // With m_mutex held.
    void rewrite() const;

    const QString m_path;
    mutable std::mutex m_mutex;
    QString m_catalogueStamp;
    QSet<QString> m_names;
};

} // namespace olvy
