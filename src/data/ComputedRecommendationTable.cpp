#include "data/ComputedRecommendationTable.h"

#include "data/RowFingerprint.h"

#include <sqlite3.h>

namespace olvy::ComputedRecommendationTable {

namespace {
// Without rowid: the rows are read by parent in rank order, which the key is.
constexpr const char* kCreateSql = R"(
drop table if exists computed_recommendation;
create table computed_recommendation (
    parent_fragrance_id integer not null,
    recommendation_fragrance_id integer not null,
    rank integer not null,
    score real not null,
    gender integer,
    primary key (parent_fragrance_id, rank)
) without rowid;
drop table if exists computed_recommendation_fingerprint;
create table computed_recommendation_fingerprint (fingerprint integer not null);
)";

std::optional<qint64> storedFingerprint(sqlite3* database)
{
    sqlite3_stmt* statement = nullptr;
    std::optional<qint64> stored;
    if (exists(database)
        && sqlite3_prepare_v2(database, "select fingerprint from computed_recommendation_fingerprint", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        stored = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return stored;
}
} // namespace

std::optional<qint64> fingerprint(sqlite3* database)
{
    const char* const sources[] = {kFragrances, kPyramidNotes, kAccords};
    return rowFingerprint(database, sources, kRankingVersion);
}

bool recreate(sqlite3* database, qint64 fingerprint, QString* error)
{
    char* message = nullptr;
    sqlite3_stmt* statement = nullptr;
    const bool created = sqlite3_exec(database, kCreateSql, nullptr, nullptr, &message) == SQLITE_OK
        && sqlite3_prepare_v2(database, "insert into computed_recommendation_fingerprint values (?)", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_bind_int64(statement, 1, fingerprint) == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    if (!created && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(database));
    sqlite3_free(message);
    return created;
}

bool exists(sqlite3* database)
{
    sqlite3_stmt* statement = nullptr;
    const bool found = sqlite3_prepare_v2(database,
                           "select count(*) from sqlite_master where type = 'table' and name in "
                           "('computed_recommendation', 'computed_recommendation_fingerprint')",
                           -1, &statement, nullptr)
            == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 2;
    sqlite3_finalize(statement);
    return found;
}

Status status(sqlite3* database)
{
    const std::optional<qint64> stored = storedFingerprint(database);
    if (!stored)
        return Status::Missing;
    return fingerprint(database) == stored ? Status::Current : Status::Stale;
}

QString describe(Status status, const QString& path)
{
    switch (status) {
    case Status::Current:
    case Status::Missing:
        return {};
    case Status::Stale:
        return QStringLiteral("the computed recommendations do not match the fragrances, pyramids and accords (edited after "
                              "they were computed): compute them again with: olvy-catalog index %1")
            .arg(path);
    }
    return {};
}

} // namespace olvy::ComputedRecommendationTable
