/*
 * Turns the source rows of a catalogue into weighted terms per fragrance, indexes them, and finds
 * or explains the closest fragrances. read() collects (term, fragrance) pairs from three queries
 * and hands them to index(), which builds the flat arrays that the const methods and Ranker only
 * read. Two numberings are in play: a fragrance's position in identifier order, and its position
 * in m_candidates, which the postings and the running sums use. rank() adds up squared weights
 * through the postings, while sharedTerms() gets the same products for one pair by merging two
 * term lists.
 */
#include "SimilarityModel.h"

#include "data/ComputedRecommendationTable.h"

#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace olvy::catalog {

namespace {

namespace table = ComputedRecommendationTable;

// How much a shared term of each kind counts beside its rarity. The family and the main note are
// what a customer names first. A note shared at the same level of the pyramid counts twice, as
// its band's term and as the Scent term, which alone links a note met elsewhere (another level,
// an accord). Chosen on the sample catalogue against its editorial rows (docs/architecture.md).
double kindWeight(TermKind kind)
{
    // The weight enters a score squared, once from each side, so at equal rarity a shared family
    // adds 4 times what a shared accord does, and a main note 2.25 times.
    switch (kind) {
    case TermKind::Family: return 2.0;
    case TermKind::MainNote: return 1.5;
    case TermKind::SubNote:
    case TermKind::TopNote:
    case TermKind::HeartNote:
    case TermKind::BaseNote:
    case TermKind::Accord:
    case TermKind::Scent: return 1.0;
    }
    return 0;
}

// BM25's inverse document frequency: rare terms weigh more, and a term every fragrance has
// still weighs a little.
double rarity(qsizetype fragrances, qsizetype withTerm)
{
    // With 10 fragrances, a term held by 2 gives ln(1 + 8.5 / 2.5) = 1.48, and one held by all 10
    // gives ln(1 + 0.5 / 10.5) = 0.05. The logarithm's argument stays above 1 as long as withTerm
    // does not exceed fragrances, which the removal of duplicates in index() ensures.
    return std::log(1.0 + (double(fragrances - withTerm) + 0.5) / (double(withTerm) + 0.5));
}

// Candidates are grouped by gender: 0 feminine, 1 masculine, 2 shared (any other code).
int genderGroup(qint64 genderId)
{
    return genderId == 1 ? 0 : genderId == 2 ? 1
                                             : 2;
}

struct FragranceRow {
    qint64 id;
    qint64 genderId;
    // Optional rather than 0 for absent, because 0 may be a real identifier; an absent value adds
    // no term.
    std::optional<qint64> familyId;
    std::optional<qint64> noteId;
    QString subNote;
    bool stocked;
};

std::optional<qint64> optionalInteger(const SqliteStatement& rows, int column)
{
    return rows.isNull(column) ? std::nullopt : std::optional<qint64>(rows.integer(column));
}

// Returning nullopt_t lets read() report the reason and leave in one statement. The caller may
// pass a null error.
std::nullopt_t failed(const SqliteStatement& rows, QString* error)
{
    if (error)
        *error = rows.errorMessage();
    return std::nullopt;
}

} // namespace

std::optional<SimilarityModel> SimilarityModel::read(const SqliteDatabase& database, QString* error)
{
    // A repeated identifier is one fragrance, described by its last row, as the app reads it.
    std::map<qint64, FragranceRow> fragrances;
    {
        SqliteStatement rows(database, table::kFragrances);
        while (rows.step()) {
            const qint64 id = rows.integer(0);
            // A NULL sub-note becomes an empty string, which yields neither a key nor a term. A
            // NULL in column 5 counts as stocked; only an explicit 0 keeps a fragrance out of the
            // candidates.
            fragrances[id] = {id, rows.integer(1), optionalInteger(rows, 2), optionalInteger(rows, 3),
                rows.isNull(4) ? QString() : rows.text(4), rows.isNull(5) || rows.integer(5) != 0};
        }
        // step() ends the loop on an error as well as after the last row, so without this check a
        // partial read would pass for a small catalogue.
        if (!rows.isValid() || rows.failed())
            return failed(rows, error);
    }
    SimilarityModel model;
    std::map<qint64, int> indexes;
    // The map is walked in ascending identifier order, so identifiers 7, 12 and 30 become
    // fragrances 0, 1 and 2. indexOf() searches m_ids by halves and needs this order.
    for (const auto& [id, row] : fragrances) {
        indexes.emplace(id, int(model.m_ids.size()));
        model.m_ids.push_back(id);
        model.m_genders.push_back(row.genderId);
        model.m_stocked.push_back(row.stocked);
        if (!row.subNote.isEmpty())
            model.m_subNoteKeys.push_back(row.subNote);
    }
    // The keys must be sorted and unique before any SubNote term is made, because a key's final
    // position is the term's value.
    std::sort(model.m_subNoteKeys.begin(), model.m_subNoteKeys.end());
    model.m_subNoteKeys.erase(std::unique(model.m_subNoteKeys.begin(), model.m_subNoteKeys.end()), model.m_subNoteKeys.end());

    std::vector<std::pair<Term, int>> entries;
    for (const auto& [id, row] : fragrances) {
        const int fragrance = indexes[id];
        if (row.familyId)
            entries.push_back({{TermKind::Family, *row.familyId}, fragrance});
        if (row.noteId)
            entries.push_back({{TermKind::MainNote, *row.noteId}, fragrance});
        if (!row.subNote.isEmpty()) {
            const auto key = std::lower_bound(model.m_subNoteKeys.begin(), model.m_subNoteKeys.end(), row.subNote);
            entries.push_back({{TermKind::SubNote, qint64(key - model.m_subNoteKeys.begin())}, fragrance});
        }
    }
    const auto fragranceOf = [&indexes](qint64 id) {
        const auto found = indexes.find(id);
        return found == indexes.end() ? -1 : found->second;
    };
    {
        SqliteStatement rows(database, table::kPyramidNotes);
        while (rows.step()) {
            const int fragrance = fragranceOf(rows.integer(0));
            if (fragrance < 0)
                continue;
            // Negating the pyramid's identifier, say 42 to -42, keeps it from matching
            // consolidated note 42, given that both kinds of identifier are positive.
            const qint64 note = rows.isNull(2) ? -rows.integer(3) : rows.integer(2);
            const qint64 band = rows.integer(1);
            // Relies on TopNote, HeartNote and BaseNote being consecutive in TermKind: band 2
            // gives TopNote + 1, which is HeartNote. A note in another band still gets its Scent
            // term.
            if (band >= 1 && band <= 3)
                entries.push_back({{TermKind(int(TermKind::TopNote) + int(band) - 1), note}, fragrance});
            entries.push_back({{TermKind::Scent, note}, fragrance});
        }
        if (!rows.isValid() || rows.failed())
            return failed(rows, error);
    }
    {
        SqliteStatement rows(database, table::kAccords);
        while (rows.step()) {
            const int fragrance = fragranceOf(rows.integer(0));
            if (fragrance < 0)
                continue;
            entries.push_back({{TermKind::Accord, rows.integer(1)}, fragrance});
            if (!rows.isNull(2))
                entries.push_back({{TermKind::Scent, rows.integer(2)}, fragrance});
        }
        if (!rows.isValid() || rows.failed())
            return failed(rows, error);
    }
    model.index(std::move(entries));
    return model;
}

void SimilarityModel::index(std::vector<std::pair<Term, int>> entries)
{
    std::sort(entries.begin(), entries.end());
    // A note met in both a pyramid and an accord produces the same Scent entry twice. Dropping
    // repeats makes each term count once per fragrance, and makes the length of a run below the
    // number of fragrances that have the term.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    const int fragrances = fragranceCount();

    // Terms, their weights, and each fragrance's terms in ascending order.
    std::vector<int> termOfEntry(entries.size());
    std::vector<int> termCounts(size_t(fragrances), 0);
    for (size_t first = 0; first < entries.size();) {
        size_t end = first;
        while (end < entries.size() && entries[end].first == entries[first].first)
            ++end;
        const int term = int(m_terms.size());
        m_terms.push_back(entries[first].first);
        m_weights.push_back(kindWeight(entries[first].first.kind) * rarity(fragrances, qsizetype(end - first)));
        for (size_t e = first; e < end; ++e) {
            termOfEntry[e] = term;
            ++termCounts[size_t(entries[e].second)];
        }
        first = end;
    }
    // Running totals turn counts into ranges: counts 2, 0, 3 give starts 0, 2, 2, 5, so fragrance
    // 1 has the empty range 2 to 2. The extra last element lets f + 1 be read for the last
    // fragrance.
    m_termStart.assign(size_t(fragrances) + 1, 0);
    for (int f = 0; f < fragrances; ++f)
        m_termStart[size_t(f) + 1] = m_termStart[size_t(f)] + termCounts[size_t(f)];
    m_termsOf.resize(entries.size());
    std::vector<int> filled(m_termStart.begin(), m_termStart.end() - 1);
    // Entries are visited in term order, so each fragrance's slice fills in ascending order, which
    // the merge in sharedTerms() depends on.
    for (size_t e = 0; e < entries.size(); ++e)
        m_termsOf[size_t(filled[size_t(entries[e].second)]++)] = termOfEntry[e];
    m_inverseNorms.assign(size_t(fragrances), 0);
    for (int f = 0; f < fragrances; ++f) {
        double squares = 0;
        for (int t = m_termStart[size_t(f)]; t < m_termStart[size_t(f) + 1]; ++t)
            squares += m_weights[size_t(m_termsOf[size_t(t)])] * m_weights[size_t(m_termsOf[size_t(t)])];
        m_inverseNorms[size_t(f)] = squares > 0 ? 1 / std::sqrt(squares) : 0;
    }

    // Candidates by gender group, then identifier (fragrances are numbered by identifier).
    for (int group = 0; group < 3; ++group) {
        // Fragrances out of stock keep their terms and norm, and so can be ranked and still
        // influence rarity, but they are not offered as candidates.
        for (int f = 0; f < fragrances; ++f) {
            if (m_stocked[size_t(f)] && genderGroup(m_genders[size_t(f)]) == group)
                m_candidates.push_back(f);
        }
        if (group == 0)
            m_feminineEnd = int(m_candidates.size());
        else if (group == 1)
            m_masculineEnd = int(m_candidates.size());
    }
    for (const int f : m_candidates)
        m_candidateInverseNorms.push_back(m_inverseNorms[size_t(f)]);

    // The inverted index: each term's candidates, in candidate order.
    std::vector<int> postingCounts(m_terms.size(), 0);
    for (const int f : m_candidates) {
        for (int t = m_termStart[size_t(f)]; t < m_termStart[size_t(f) + 1]; ++t)
            ++postingCounts[size_t(m_termsOf[size_t(t)])];
    }
    m_postingStart.assign(m_terms.size() + 1, 0);
    for (size_t t = 0; t < m_terms.size(); ++t)
        m_postingStart[t + 1] = m_postingStart[t] + postingCounts[t];
    m_postings.resize(size_t(m_postingStart.back()));
    std::vector<int> next(m_postingStart.begin(), m_postingStart.end() - 1);
    // Walking positions upwards leaves each posting list sorted, as the binary search in rank()
    // requires.
    for (int position = 0; position < int(m_candidates.size()); ++position) {
        const int f = m_candidates[size_t(position)];
        for (int t = m_termStart[size_t(f)]; t < m_termStart[size_t(f) + 1]; ++t)
            m_postings[size_t(next[size_t(m_termsOf[size_t(t)])]++)] = position;
    }
}

std::optional<int> SimilarityModel::indexOf(qint64 fragranceId) const
{
    const auto found = std::lower_bound(m_ids.begin(), m_ids.end(), fragranceId);
    if (found == m_ids.end() || *found != fragranceId)
        return std::nullopt;
    return int(found - m_ids.begin());
}

std::pair<int, int> SimilarityModel::candidateRange(int fragrance) const
{
    switch (genderGroup(m_genders[size_t(fragrance)])) {
    // With 3 feminine, 2 masculine and 4 shared candidates the ranges are 0 to 3, 3 to 5 and, for
    // a shared fragrance, 0 to 9, the end excluded.
    case 0: return {0, m_feminineEnd};
    case 1: return {m_feminineEnd, m_masculineEnd};
    default: return {0, int(m_candidates.size())};
    }
}

std::vector<SimilarityModel::SharedTerm> SimilarityModel::sharedTerms(int fragrance, int other) const
{
    std::vector<SharedTerm> shared;
    const double scale = m_inverseNorms[size_t(fragrance)] * m_inverseNorms[size_t(other)];
    const auto* a = m_termsOf.data() + m_termStart[size_t(fragrance)];
    const auto* aEnd = m_termsOf.data() + m_termStart[size_t(fragrance) + 1];
    const auto* b = m_termsOf.data() + m_termStart[size_t(other)];
    const auto* bEnd = m_termsOf.data() + m_termStart[size_t(other) + 1];
    // Both lists ascend, so advancing the smaller side finds every common term in one pass. The
    // contributions add up to the cosine.
    while (a != aEnd && b != bEnd) {
        if (*a < *b) {
            ++a;
        } else if (*b < *a) {
            ++b;
        } else {
            const double weight = m_weights[size_t(*a)];
            shared.push_back({m_terms[size_t(*a)], weight * weight * scale});
            ++a;
            ++b;
        }
    }
    return shared;
}

// The model is held by reference and must outlive the Ranker. The sums start at zero, and rank()
// restores that before it returns.
SimilarityModel::Ranker::Ranker(const SimilarityModel& model)
    : m_model(model)
    , m_sums(model.m_candidates.size(), 0.0)
{
}

std::vector<SimilarityModel::Suggestion> SimilarityModel::Ranker::rank(int fragrance, int count)
{
    const SimilarityModel& m = m_model;
    const auto [first, end] = m.candidateRange(fragrance);
    // The dot products with every candidate that shares a term, summed term by term in the
    // fragrance's term order (so the same sums come out on every run).
    for (int t = m.m_termStart[size_t(fragrance)]; t < m.m_termStart[size_t(fragrance) + 1]; ++t) {
        const int term = m.m_termsOf[size_t(t)];
        const double weight = m.m_weights[size_t(term)];
        const double squared = weight * weight;
        const int* posting = m.m_postings.data() + m.m_postingStart[size_t(term)];
        const int* postingEnd = m.m_postings.data() + m.m_postingStart[size_t(term) + 1];
        // Skips postings before the range and stops at its end, so no sum outside the range is
        // touched and the loop below can clear them all.
        for (posting = std::lower_bound(posting, postingEnd, first); posting != postingEnd && *posting < end; ++posting)
            m_sums[size_t(*posting)] += squared;
    }
    // The best `count`, kept sorted best first; a candidate sharing nothing scores 0 and still
    // counts, so a fragrance gets its places whenever there are enough candidates.
    std::vector<Suggestion> best;
    best.reserve(size_t(count) + 1);
    const auto better = [&m](const Suggestion& x, const Suggestion& y) {
        return x.score > y.score || (x.score == y.score && m.m_ids[size_t(x.fragrance)] < m.m_ids[size_t(y.fragrance)]);
    };
    for (int position = first; position < end; ++position) {
        const double score = m_sums[size_t(position)] * m.m_candidateInverseNorms[size_t(position)];
        // Cleared before the skips below; a value left here would leak into the next call's
        // scores.
        m_sums[size_t(position)] = 0;
        const int candidate = m.m_candidates[size_t(position)];
        if (candidate == fragrance || count <= 0)
            continue;
        const Suggestion suggestion{candidate, score};
        // Once the list is full, a candidate must beat the last place. With a count of 0 the list
        // has no last place, which is why that case is skipped earlier.
        if (int(best.size()) == count && (score < best.back().score || !better(suggestion, best.back())))
            continue;
        best.insert(std::upper_bound(best.begin(), best.end(), suggestion, better), suggestion);
        if (int(best.size()) > count)
            best.pop_back();
    }
    // The fragrance's own norm is the same factor for every candidate, so it cannot change the
    // order and is applied only to the results. A fragrance without terms has norm 0, and its
    // places go to the lowest identifiers.
    const double scale = m.m_inverseNorms[size_t(fragrance)];
    for (Suggestion& suggestion : best)
        suggestion.score *= scale;
    return best;
}

} // namespace olvy::catalog
