#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace olvy::catalog {

// The search texts a catalogue's sources leave empty, composed so that a shopper finds a
// fragrance by any of its names: its English, French and Dutch names, those of the side table of
// further languages (localized_text) and its brand's name
// (a brand: its name), each folded as the searches fold (upper case, no accents), each once,
// separated by spaces.
class SearchTexts {
public:
    // The search text of these names; absent (null) and blank ones are skipped.
    static QString compose(const QStringList& names);

    // Fills every NULL or blank `eng_search` of `fragrance` and `brand` in `database`.
    static bool fillEmpty(sqlite3* database, QString* error);
};

} // namespace olvy::catalog
