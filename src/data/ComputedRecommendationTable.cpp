/*
 * Builds the storage for computed suggestions and tells whether it still matches the catalogue.
 * recreate drops and remakes both tables and stores the fingerprint its caller passes in; status
 * later hands that stored number to derivedStatus, and describe words the outcome for the owner.
 * fingerprint and status use the same kSources and kRankingVersion, so a change to either reaches
 * both.
 */
#include "data/ComputedRecommendationTable.h"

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

constexpr const char* kSources[] = {kFragrances, kPyramidNotes, kAccords};
} // namespace

std::optional<qint64> fingerprint(sqlite3* database)
{
    return rowFingerprint(database, kSources, kRankingVersion);
}

bool recreate(sqlite3* database, qint64 fingerprint, QString* error)
{
    char* message = nullptr;
    sqlite3_stmt* statement = nullptr;
    // The chain stops at the first failure. The insert is prepared only after the tables exist,
    // since preparing it earlier would fail.
    const bool created = sqlite3_exec(database, kCreateSql, nullptr, nullptr, &message) == SQLITE_OK
        && sqlite3_prepare_v2(database, "insert into computed_recommendation_fingerprint values (?)", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_bind_int64(statement, 1, fingerprint) == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE;
    // Finalizing a null statement does nothing, so this also serves when the exec or the prepare
    // failed.
    sqlite3_finalize(statement);
    // Only sqlite3_exec sets message; a failure in a later step leaves it null and the
    // connection's own error text is used.
    if (!created && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(database));
    sqlite3_free(message);
    return created;
}

bool exists(sqlite3* database)
{
    // With only one of the two tables the count is 1, which reads as absent.
    return singleInteger(database,
               "select count(*) from sqlite_master where type = 'table' and name in "
               "('computed_recommendation', 'computed_recommendation_fingerprint')")
        == 2;
}

Status status(sqlite3* database)
{
    const std::optional<qint64> stored = exists(database) ? singleInteger(database, "select fingerprint from computed_recommendation_fingerprint") : std::nullopt;
    return derivedStatus(database, stored, kSources, kRankingVersion);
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
