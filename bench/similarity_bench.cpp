// The computed similar fragrances measured: how well they agree with a catalogue's editorial
// suggestions, beside two simple rankings, and how long computing them takes.
//
// Usage: similarity_bench SAMPLE_CATALOGUE [SYNTHETIC_CATALOGUE]
//   On SAMPLE_CATALOGUE (the bundle's), every fragrance with editorial suggestions in turn: the
//   editorial top 4 (by the screens' gender rule) against the top 8 of each ranking, which never
//   reads the editorial rows: the computed one, random stocked fragrances of the same family
//   (mean of 50 draws) and the same family ordered by the number of shared notes. Recall is the
//   share of the editorial top 4 found in the top 8; MRR the mean of 1 / the rank of the first
//   one found (0 when none is).
//   On SYNTHETIC_CATALOGUE (olvy-catalog synth), the time to compute and write the table on one
//   core (in a transaction rolled back, so the file is unchanged), each phase apart, and the share
//   of computed suggestions that share the family or at least two notes with their fragrance.

#include "ComputedRecommendations.h"
#include "SimilarityModel.h"
#include "data/ComputedRecommendationTable.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

using namespace olvy;
using namespace olvy::catalog;

namespace {

struct Facts {
    qint64 gender = 0;
    qint64 family = -1;
    bool stocked = true;
    std::set<qint64> notes; // consolidated notes, of the pyramid and the accords
};

std::map<qint64, Facts> readFacts(const SqliteDatabase& database)
{
    std::map<qint64, Facts> facts;
    SqliteStatement fragrances(database, ComputedRecommendationTable::kFragrances);
    while (fragrances.step()) {
        Facts& f = facts[fragrances.integer(0)];
        f.gender = fragrances.integer(1);
        f.family = fragrances.isNull(2) ? -1 : fragrances.integer(2);
        f.stocked = fragrances.isNull(5) || fragrances.integer(5) != 0;
    }
    SqliteStatement pyramids(database, ComputedRecommendationTable::kPyramidNotes);
    while (pyramids.step()) {
        if (!pyramids.isNull(2) && facts.count(pyramids.integer(0)))
            facts[pyramids.integer(0)].notes.insert(pyramids.integer(2));
    }
    SqliteStatement accords(database, ComputedRecommendationTable::kAccords);
    while (accords.step()) {
        if (!accords.isNull(2) && facts.count(accords.integer(0)))
            facts[accords.integer(0)].notes.insert(accords.integer(2));
    }
    return facts;
}

bool isGendered(qint64 gender)
{
    return gender == 1 || gender == 2;
}

// The editorial suggestions as the screens take them: of the fragrance's own gender in stored
// order, or every gender by line and priority; each fragrance once.
std::vector<qint64> editorial(const SqliteDatabase& database, qint64 id, qint64 gender)
{
    const char* const ofTheGender = "select recommendation_fragrance_id from recommendation where parent_fragrance_id = ? and gender = ?";
    const char* const ofEveryGender = "select recommendation_fragrance_id from recommendation where parent_fragrance_id = ? "
                                      "order by line, priority";
    SqliteStatement rows(database, isGendered(gender) ? ofTheGender : ofEveryGender);
    rows.bind(1, id);
    if (isGendered(gender))
        rows.bind(2, gender);
    std::vector<qint64> ids;
    while (rows.step()) {
        if (std::find(ids.begin(), ids.end(), rows.integer(0)) == ids.end())
            ids.push_back(rows.integer(0));
    }
    return ids;
}

qsizetype sharedNotes(const Facts& a, const Facts& b)
{
    qsizetype shared = 0;
    for (const qint64 note : a.notes)
        shared += b.notes.count(note);
    return shared;
}

struct Score {
    double recall = 0;
    double reciprocalRank = 0;
    int fragrances = 0;
    void add(const std::vector<qint64>& ranked, const std::vector<qint64>& wanted)
    {
        int found = 0;
        double reciprocal = 0;
        for (size_t rank = 0; rank < ranked.size() && rank < 8; ++rank) {
            if (std::find(wanted.begin(), wanted.end(), ranked[rank]) != wanted.end()) {
                if (found++ == 0)
                    reciprocal = 1.0 / double(rank + 1);
            }
        }
        recall += double(found) / double(wanted.size());
        reciprocalRank += reciprocal;
        ++fragrances;
    }
};

void measureQuality(const QString& path, QTextStream& out)
{
    SqliteDatabase database(QStringLiteral("sample"));
    QString error;
    std::optional<SimilarityModel> model;
    if (!database.open(path, SqliteDatabase::Mode::ReadOnly, &error) || !(model = SimilarityModel::read(database, &error))) {
        out << "cannot read " << path << ": " << error << '\n';
        return;
    }
    const std::map<qint64, Facts> facts = readFacts(database);
    SimilarityModel::Ranker ranker(*model);
    Score computed, random, sharedNotesRanking;
    std::mt19937 generator(20270104);
    for (int fragrance = 0; fragrance < model->fragranceCount(); ++fragrance) {
        const qint64 id = model->fragranceId(fragrance);
        const Facts& own = facts.at(id);
        std::vector<qint64> wanted = editorial(database, id, own.gender);
        if (wanted.empty())
            continue;
        wanted.resize(std::min<size_t>(wanted.size(), 4));

        std::vector<qint64> ranked;
        for (const SimilarityModel::Suggestion& suggestion : ranker.rank(fragrance, 8))
            ranked.push_back(model->fragranceId(suggestion.fragrance));
        computed.add(ranked, wanted);

        // The same family's stocked candidates of the gender rule, by identifier.
        std::vector<qint64> family;
        for (const auto& [other, f] : facts) {
            if (other != id && f.stocked && f.family == own.family && (!isGendered(own.gender) || f.gender == own.gender))
                family.push_back(other);
        }
        Score draws;
        for (int draw = 0; draw < 50; ++draw) {
            std::vector<qint64> shuffled = family;
            std::shuffle(shuffled.begin(), shuffled.end(), generator);
            draws.add(shuffled, wanted);
        }
        random.recall += draws.recall / draws.fragrances;
        random.reciprocalRank += draws.reciprocalRank / draws.fragrances;
        ++random.fragrances;

        std::stable_sort(family.begin(), family.end(),
            [&](qint64 a, qint64 b) { return sharedNotes(own, facts.at(a)) > sharedNotes(own, facts.at(b)); });
        sharedNotesRanking.add(family, wanted);
    }
    out << "quality on " << path << ": " << computed.fragrances << " fragrances, editorial top 4 against each top 8\n";
    out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("ranking"), -44).arg(QStringLiteral("recall@8"), 9).arg(QStringLiteral("MRR"), 7);
    for (const auto& [name, score] : {std::pair("computed (rarity-weighted cosine)", computed), std::pair("random, same family", random),
             std::pair("same family by shared notes", sharedNotesRanking)}) {
        out << QStringLiteral("%1 %2 %3\n")
                   .arg(QString::fromLatin1(name), -44)
                   .arg(score.recall / score.fragrances, 9, 'f', 3)
                   .arg(score.reciprocalRank / score.fragrances, 7, 'f', 3);
    }
}

void measureBuild(const QString& path, QTextStream& out)
{
    SqliteDatabase database(QStringLiteral("synthetic"));
    QString error;
    if (!database.open(path, SqliteDatabase::Mode::ReadWrite, &error) || !database.exec("begin", &error)) {
        out << "cannot open " << path << ": " << error << '\n';
        return;
    }
    QElapsedTimer timer;
    timer.start();
    std::optional<SimilarityModel> model = SimilarityModel::read(database, &error);
    const qint64 readMs = timer.restart();
    if (!model) {
        out << "cannot read " << path << ": " << error << '\n';
        return;
    }
    SimilarityModel::Ranker ranker(*model);
    const std::map<qint64, Facts> facts = readFacts(database);
    timer.restart();
    qint64 suggestions = 0, familyOrTwoNotes = 0;
    std::vector<std::vector<SimilarityModel::Suggestion>> all(size_t(model->fragranceCount()));
    for (int fragrance = 0; fragrance < model->fragranceCount(); ++fragrance)
        all[size_t(fragrance)] = ranker.rank(fragrance, kComputedPerFragrance);
    const qint64 rankMs = timer.restart();
    for (int fragrance = 0; fragrance < model->fragranceCount(); ++fragrance) {
        const Facts& own = facts.at(model->fragranceId(fragrance));
        for (const SimilarityModel::Suggestion& suggestion : all[size_t(fragrance)]) {
            const Facts& other = facts.at(model->fragranceId(suggestion.fragrance));
            ++suggestions;
            familyOrTwoNotes += other.family == own.family || sharedNotes(own, other) >= 2;
        }
    }
    timer.restart();
    const bool written = writeComputedRecommendations(database, &error);
    const qint64 wholeMs = timer.elapsed();
    database.exec("rollback");
    out << "build on " << path << ": " << model->fragranceCount() << " fragrances, " << suggestions << " suggestions\n";
    out << "  read the model " << readMs << " ms, rank every fragrance " << rankMs << " ms, whole table written "
        << (written ? QString::number(wholeMs) + QStringLiteral(" ms") : error) << " (one core)\n";
    out << "  suggestions sharing the family or at least two notes: "
        << QString::number(100.0 * double(familyOrTwoNotes) / double(std::max<qint64>(suggestions, 1)), 'f', 1) << " %\n";
}

} // namespace

int main(int argc, char** argv)
{
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: similarity_bench SAMPLE_CATALOGUE [SYNTHETIC_CATALOGUE]\n";
        return 2;
    }
    measureQuality(QString::fromLocal8Bit(argv[1]), out);
    if (argc > 2)
        measureBuild(QString::fromLocal8Bit(argv[2]), out);
    return 0;
}
