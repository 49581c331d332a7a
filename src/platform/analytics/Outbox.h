#pragma once

#include "platform/analytics/Hit.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <QString>

#include <utility>
#include <vector>

namespace olvy {

// The SQLite file that keeps hits until a collector has accepted them. It lives in the
// per-user documents folder, apart from the catalogue (which is replaced whole), and holds the
// anonymous installation identifier made when the file is first created. One connection per
// object; use it from one thread at a time.
class Outbox {
public:
    static constexpr int kDefaultLimit = 20000;

    explicit Outbox(const QString& path);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    QString path() const { return m_path; }
    QString installationId() const { return m_installationId; }

    // Most hits kept; appending beyond it drops the oldest, counted in droppedCount().
    void setLimit(int hits);
    int limit() const { return m_limit; }

    // Stores `hits` in one transaction; false (and nothing stored) on a write error.
    bool append(const std::vector<Hit>& hits);
    // Same, for error reports read back from a crash journal: each is stored at most once
    // under its key, so reading the same journal twice adds nothing.
    bool appendOnce(const std::vector<std::pair<QString, Hit>>& keyedHits);
    // The oldest `count` hits, oldest first.
    std::vector<Hit> oldest(int count) const;
    // Removes every hit up to and including `id` (ids only grow, so these are exactly the
    // hits read by oldest() before).
    bool removeThrough(qint64 id);
    qint64 count() const;

    // Hits dropped for the limit and not yet reported to a collector.
    qint64 droppedCount() const;
    bool acknowledgeDropped(qint64 reported);

private:
    // Opens the file and makes its schema; false (closed) when either fails.
    bool openFile();
    bool addLanguageColumn();
    template <typename Each> bool inTransaction(Each insertAll);
    bool insert(const Hit& hit, const QString& journalKey);
    QString metaValue(const char* key) const;
    bool setMetaValue(const char* key, const QString& value);
    bool dropBeyondLimit();

    QString m_path;
    SqliteDatabase m_db;
    QString m_installationId;
    int m_limit = kDefaultLimit;
    bool m_reportedFull = false;
};

} // namespace olvy
