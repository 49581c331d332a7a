#pragma once

#include <QString>

struct sqlite3;

namespace olvy::catalog {

// Adds the app's search index to a freshly loaded catalogue, inside its write transaction.
bool addSearchIndex(sqlite3* database, QString* error);

} // namespace olvy::catalog
