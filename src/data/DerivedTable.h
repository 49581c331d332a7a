#pragma once

#include <QtGlobal>

#include <optional>
#include <span>

struct sqlite3;

namespace olvy {

// Tables derived from others when a catalogue is made (the search index, the computed
// recommendations) are not kept up to date by later writes, so each carries a fingerprint of
// its sources and knows when they have changed since.

// How a derived table stands against its sources.
enum class DerivedStatus {
    Current, // derived from the rows the catalogue holds now
    Missing, // never derived (or only partly there)
    Stale, // derived, but the rows changed since
};

// A fingerprint of the rows a few queries return. Each row
// hashes its first column as a 64-bit integer and the others as text (a NULL differs from an
// empty text); the row hashes are summed, so the order in which SQLite returns rows does not
// matter. `seed` starts the sum: a version of the derivation, so that a new one makes every
// older fingerprint stale. None when a query fails.
std::optional<qint64> rowFingerprint(sqlite3* database, std::span<const char* const> queries, quint64 seed);

// Missing when nothing is `stored`, else whether it is the fingerprint of `sources` now.
DerivedStatus derivedStatus(sqlite3* database, std::optional<qint64> stored, std::span<const char* const> sources, quint64 seed);

// The first column of the first row `sql` answers, as an integer (a count, a stored
// fingerprint); none when it answers no row or cannot run.
std::optional<qint64> singleInteger(sqlite3* database, const char* sql);

} // namespace olvy
