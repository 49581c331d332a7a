#pragma once

#include <QString>

#include <optional>

struct sqlite3;

namespace olvy {

// Trigram indexes that make the fragrance, scent and brand term searches fast on large
// catalogues. They only narrow the candidates: each search still applies its own LIKE condition
// and ordering to them, so its rows and their order are those of the plain statement. A search
// falls back to the plain statement when the catalogue has no index or the term has no run of
// three characters between wildcards.
//
// The indexes name rows by rowid and are not updated by later writes: the catalogue tools
// create them as the last step, after every row is in place.
namespace SearchIndex {

// (Re)builds the three indexes in `database`. Returns false, with the reason, when SQLite refuses.
bool create(sqlite3* database, QString* error = nullptr);

// The index query finding every row whose text can match the LIKE `pattern` (restricted to
// `column` when given), or none when no literal run of the pattern is three characters long.
std::optional<QString> matchExpression(const QString& pattern, const char* column = nullptr);

} // namespace SearchIndex
} // namespace olvy
