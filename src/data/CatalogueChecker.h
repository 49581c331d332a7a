#pragma once

#include "data/Problem.h"

#include <QString>

namespace olvy::catalog {

// Verifies a catalogue file against what the app relies on: the file is an intact SQLite
// database; every table but the optional side table of further languages exists as a table
// (not a view or a virtual table: that is settled from the schema before any row is read); the
// columns the app reads by position are at those positions, the others exist by name, each with its declared type, none generated, holding
// only values of that type and texts within the column's bound (textBound); `data_update` has
// exactly one row with a time in it that passes updateTimeProblem; at least one fragrance is
// stocked; the search index is there and matches the rows. The file is opened read-only, and
// every statement of the check is stopped after a time limit, so a check always ends.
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
