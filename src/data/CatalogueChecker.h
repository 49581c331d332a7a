#pragma once

#include "data/Problem.h"

#include <QString>

namespace olvy::catalog {

// Verifies a catalogue file against what the app relies on: the file is an intact SQLite
// database; every table exists as a table (not a view); the columns the app reads by position
// are at those positions, the others exist by name, each with its declared type and holding only
// values of that type; `data_update` has exactly one row with a time in it, no later than a day
// from now; the search index is there and matches the rows. The file is opened read-only.
// `olvy-catalog check` and the validation of every downloaded candidate
// (DatabaseHelper::replaceDatabase) run these same rules.
class CatalogueChecker {
public:
    // A missing index only makes searches slower, so a kiosk accepts a catalogue without one
    // (and rejects one whose index does not match its rows); the tools ask for it.
    enum class SearchIndexRule { Required, MayBeMissing };

    static Problems check(const QString& path, SearchIndexRule rule = SearchIndexRule::Required);
};

} // namespace olvy::catalog
