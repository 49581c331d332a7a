#pragma once

#include <QtGlobal>

#include <optional>
#include <span>

struct sqlite3;

namespace olvy {

// A fingerprint of the rows a few queries return, for tables derived from others (the search
// index, the computed recommendations) that must notice when their sources change. Each row
// hashes its first column as a 64-bit integer and the others as text (a NULL differs from an
// empty text); the row hashes are summed, so the order in which SQLite returns rows does not
// matter. `seed` starts the sum: a version of the derivation, so that a new one makes every
// older fingerprint stale. None when a query fails.
std::optional<qint64> rowFingerprint(sqlite3* database, std::span<const char* const> queries, quint64 seed);

} // namespace olvy
