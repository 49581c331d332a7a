#pragma once

#include <QSet>
#include <QString>

#include <mutex>

namespace olvy {

// What the picture downloads came to since the last summary (stored, missing on the server,
// refused, the last also counting names refused before and so not asked for again), and which
// missing names were already named in the log for the catalogue in use: a picture the server
// lacks is named once per catalogue, however often the scans ask for it again. Any thread.
class PictureSummary {
public:
    struct Counts {
        int stored = 0;
        int missing = 0;
        int refused = 0;
    };

    // Forgets the names already logged when `catalogue` is another than the last one.
    void useCatalogue(const QString& catalogue);
    void addStored();
    void addRefused();
    // Counts `name` as missing; true the first time for this catalogue.
    bool addMissing(const QString& name);
    // The counts so far, which start again from zero.
    Counts take();

private:
    std::mutex m_mutex;
    Counts m_counts;
    QString m_catalogue;
    QSet<QString> m_namedMissing;
};

} // namespace olvy
