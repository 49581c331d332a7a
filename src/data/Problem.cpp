/*
 * Formats catalogue problems as text and puts a list of them in order.
 */
#include "data/Problem.h"

#include <algorithm>

namespace olvy::catalog {

QString Problem::text() const
{
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message);
    return QStringLiteral("%1: %2").arg(file, message);
}

void sortProblems(Problems& problems)
{
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
        if (a.file != b.file)
            return a.file < b.file;
        return a.line < b.line;
    });
}

} // namespace olvy::catalog
