#pragma once

#include <QString>

#include <vector>

namespace olvy::catalog {

// One thing wrong with a catalogue or its sources, printed as "file:line: message"
// ("file: message" when it belongs to no line).
struct Problem {
    QString file;
    int line = 0;
    QString message;

    QString text() const;
};

using Problems = std::vector<Problem>;

// Sorted by file, then line; problems of one line keep the order in which they were found.
void sortProblems(Problems& problems);

} // namespace olvy::catalog
