#pragma once

#include "data/DataManager.h"

#include <QStringList>

#include <vector>

namespace olvy {

// Close names for a search that found nothing: the names of the current language that hold
// the term with one typing slip (terms of four or five letters) or two (longer terms), best
// first. The names of each vocabulary and language are read and folded once per process, on
// first use, and forgotten when the catalogue shuts down (a replacement).
class SuggestionManager final : public DataManager {
public:
    enum class Vocabulary { FragranceNames, BrandNames, ScentNames };
    static constexpr int kMinimumLetters = 4;
    static constexpr int kMaximumSuggestions = 3;

    SuggestionManager();

    // Up to three of the closest names (fewest slips; then nearest in length, then by name);
    // none for a term shorter than four letters or with a wildcard ("%", "_") in it.
    QStringList suggestionsForSearchTerm(const QString& term, Vocabulary vocabulary, const QString& language);

    // Folded names laid end to end, so one pass over memory measures them all.
    struct Names {
        std::u16string folded;
        std::vector<qsizetype> ends;  // where each name ends in `folded`
        QStringList shown;
    };

private:
    static const Names& names(Vocabulary vocabulary, const QString& language);
};

} // namespace olvy
