#pragma once

#include <QString>

namespace olvy::insights {

class SqlConnection;

// The insights database's schema, built by numbered migrations that each run once, in order, in
// a transaction of their own; "schema_migrations" records the ones applied. A new release adds
// a migration at the end and never changes one that has shipped.
namespace Schema {

// The newest migration this program knows.
int latestVersion();
// The newest migration applied to `db` (0 for an empty database).
int appliedVersion(SqlConnection& db);
// Applies every migration not yet applied; false, with the reason in `error`, when one fails
// (the ones before it stay applied). A database newer than this program is refused.
bool migrate(SqlConnection& db, QString* error);

// PostgreSQL keeps hits in one partition per calendar month: makes the partition that holds
// `day` ("YYYY-MM-DD") when it does not exist yet. Nothing to do on SQLite.
bool ensureMonth(SqlConnection& db, const QString& day, QString* error);

} // namespace Schema
} // namespace olvy::insights
