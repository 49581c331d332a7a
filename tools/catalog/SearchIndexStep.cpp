#include "SearchIndexStep.h"

#include "data/SearchIndex.h"

namespace olvy::catalog {

// The data layer owns the search index: its tables are what its term searches read.
bool addSearchIndex(sqlite3* database, QString* error)
{
    return SearchIndex::create(database, error);
}

} // namespace olvy::catalog
