#include "SearchIndexStep.h"

namespace olvy::catalog {

// The data layer owns the search index (its tables are what its queries read); once it offers
// a function that creates the index in a catalogue, this step calls it. Until then a catalogue
// carries no index and the app searches the plain columns.
bool addSearchIndex(sqlite3*, QString*)
{
    return true;
}

} // namespace olvy::catalog
