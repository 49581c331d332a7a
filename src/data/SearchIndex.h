#pragma once

#include "data/DerivedTable.h"

#include <QString>

#include <optional>

struct sqlite3;

namespace olvy {

// Trigram indexes that make the fragrance, scent and brand term searches fast on large
// catalogues. They hold the searched texts folded (data/TextFolding.h), as the searches match
// them, and only narrow the candidates: each search still applies its own LIKE condition and
// ordering to them, so its rows and their order are those of the plain statement.
//
// The indexes name rows by rowid and are not updated by later writes. So that a catalogue
// edited after its index was built never loses a match, the index carries a fingerprint of the
// texts and rowids it was built from: a catalogue whose rows no longer give that fingerprint is
// searched by the plain statements until its index is built again.
namespace SearchIndex {

// `create` also adds three ordinary indexes of the fragrances in the order of the names each
// language shows ("fragrance_name_order", "fragrance_fr_name_order", "fragrance_nl_name_order";
// partial, over the rows with a name, so no statement but the first-rows search is led to them).
// SQLite keeps them up to date, so they never go stale.

// (Re)builds the three indexes and their fingerprint in `database` (registering fold() on it).
// Returns false, with the reason, when SQLite refuses.
bool create(sqlite3* database, QString* error = nullptr);

using Status = DerivedStatus;
// Whether the catalogue has the three name-order indexes.
bool hasNameOrders(sqlite3* database);
// Compares the stored fingerprint with the rows; one pass over the searched columns.
Status status(sqlite3* database);
// What `status` means for the owner of the catalogue file at `path`, with the command that
// fixes it; empty when Current.
QString describe(Status status, const QString& path);

// The index query finding every row whose text can match the LIKE `pattern` (restricted to
// `column` when given), or none when no literal run of the pattern is three characters long.
std::optional<QString> matchExpression(const QString& pattern, const char* column = nullptr);

} // namespace SearchIndex
} // namespace olvy
