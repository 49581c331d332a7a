#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace olvy {
class SqliteDatabase;
}

namespace olvy::catalog {

// What two fragrances can have in common, one kind per thing the catalogue records of them.
enum class TermKind : quint8 {
    Family, // value: family id
    MainNote, // value: note id
    SubNote, // value: position of the sub-note's key among the catalogue's sorted keys
    TopNote, // value: consolidated note id (or minus the pyramid id, for a pyramid without one)
    HeartNote, // as TopNote, in the heart of the pyramid
    BaseNote, // as TopNote, at its base
    Accord, // value: accord id
    Scent, // value: consolidated note id, from a pyramid or an accord alike
};

struct Term {
    TermKind kind;
    qint64 value;
    auto operator<=>(const Term&) const = default;
};

// The similarity of fragrances by what the catalogue records of them: each fragrance is a set
// of terms (its family, main note and sub-note, the notes of each band of its pyramid, its
// accords, and every consolidated note it has in either), each term weighted by how rare it is
// in the catalogue (BM25's inverse document frequency) times a weight of its kind; two
// fragrances are as similar as the cosine of their weighted sets. A fragrance's candidates are
// the stocked fragrances other than itself, of its own gender when that is feminine (1) or
// masculine (2), of every gender otherwise, as the editorial rows are chosen. Ties go to the
// lower identifier, so a catalogue always ranks the same way.
//
// Ranking one fragrance walks the inverted index of its terms (the candidates of each term,
// weights summed per candidate), then looks once over its candidates for the best: the cost is
// its terms' candidates, not every pair of the catalogue's terms.
class SimilarityModel {
public:
    // Reads what the ranking uses (ComputedRecommendationTable's source rows); none, with
    // SQLite's reason, when they cannot be read.
    static std::optional<SimilarityModel> read(const SqliteDatabase& database, QString* error);

    int fragranceCount() const { return int(m_ids.size()); }
    // Fragrances are numbered 0 .. count - 1 in the order of their identifiers.
    qint64 fragranceId(int fragrance) const { return m_ids[size_t(fragrance)]; }
    qint64 genderId(int fragrance) const { return m_genders[size_t(fragrance)]; }
    std::optional<int> indexOf(qint64 fragranceId) const;

    struct Suggestion {
        int fragrance;
        double score; // the cosine, 0 to 1
    };
    // What two fragrances share, with each term's part of their score.
    struct SharedTerm {
        Term term;
        double contribution;
    };
    std::vector<SharedTerm> sharedTerms(int fragrance, int other) const;
    // The sub-note key of a SubNote term's value.
    const QString& subNoteKey(qint64 value) const { return m_subNoteKeys[size_t(value)]; }

    // Ranks fragrances, reusing its scratch space from one fragrance to the next; one per thread.
    class Ranker {
    public:
        explicit Ranker(const SimilarityModel& model);
        // The best `count` candidates of `fragrance`, best first (fewer when it has fewer).
        std::vector<Suggestion> rank(int fragrance, int count);

    private:
        const SimilarityModel& m_model;
        std::vector<double> m_sums; // by candidate position
    };

private:
    SimilarityModel() = default;
    void index(std::vector<std::pair<Term, int>> entries);
    // The candidate positions (see m_candidates) of `fragrance`'s gender.
    std::pair<int, int> candidateRange(int fragrance) const;

    std::vector<qint64> m_ids;
    std::vector<qint64> m_genders;
    std::vector<bool> m_stocked;
    std::vector<QString> m_subNoteKeys;
    // Terms sorted by kind and value, with their weights.
    std::vector<Term> m_terms;
    std::vector<double> m_weights;
    // Each fragrance's terms (indexes into m_terms, ascending): m_termsOf[m_termStart[f] ...].
    std::vector<int> m_termStart;
    std::vector<int> m_termsOf;
    std::vector<double> m_inverseNorms; // by fragrance; 0 for one without terms
    // The stocked fragrances, feminine first, then masculine, then shared, each by identifier;
    // a fragrance's candidates are one run of them.
    std::vector<int> m_candidates;
    std::vector<double> m_candidateInverseNorms;
    int m_feminineEnd = 0;
    int m_masculineEnd = 0;
    // Each term's candidates, as ascending positions in m_candidates: m_postings[m_postingStart[t] ...].
    std::vector<int> m_postingStart;
    std::vector<int> m_postings;
};

} // namespace olvy::catalog
