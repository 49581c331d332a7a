#pragma once

#include "data/DerivedTable.h"

#include <QString>

#include <optional>

struct sqlite3;

namespace olvy {

// The similar fragrances the catalogue tools compute from the catalogue's own notes, accords,
// families and genders, for the places the editorial recommendation rows leave empty. They live
// in a table of their own beside the editorial tables, "computed_recommendation"
// (parent_fragrance_id, recommendation_fragrance_id, rank from 1, score, gender of the
// suggestion), with a fingerprint of the rows they were computed from, so that a catalogue
// edited afterwards is known to hold suggestions of fragrances it no longer describes. A
// catalogue without the table has no computed suggestions.
namespace ComputedRecommendationTable {

inline constexpr char kTable[] = "computed_recommendation";
// The ranking's version, part of the fingerprint: the tools' ranking (tools/catalog) changes it
// whenever it would rank differently, so that tables computed before are stale.
inline constexpr quint64 kRankingVersion = 2;

// The rows the suggestions are computed from, as the ranking reads them; the fingerprint sums
// the same rows, so a change to any of them makes the table stale.
inline constexpr const char* kFragrances = "select id, gender_id, family_id, note_id, sub_note_id, stocked from fragrance";
inline constexpr const char* kPyramidNotes = "select l.fragrance_id, l.pyramid_type_id, coalesce(l.note_consolidated_id, p.note_consolidated_id), l.pyramid_id "
                                             "from pyramid_fragrance_link l left join pyramid p on p.id = l.pyramid_id";
inline constexpr const char* kAccords = "select l.fragrance_id, l.accord_id, coalesce(l.note_consolidated_id, a.note_consolidated_id) "
                                        "from accord_fragrance_link l left join accord a on a.id = l.accord_id";

// The fingerprint of the source rows; none when they cannot be read.
std::optional<qint64> fingerprint(sqlite3* database);

// Replaces the table (empty) and its fingerprint; the caller inserts the rows, in its own
// transaction, with kInsertSql.
bool recreate(sqlite3* database, qint64 fingerprint, QString* error);
inline constexpr const char* kInsertSql = "insert into computed_recommendation values (?, ?, ?, ?, ?)";

// Missing for an older catalogue, or one another tool made.
using Status = DerivedStatus;
bool exists(sqlite3* database);
Status status(sqlite3* database);
// What `status` means for the owner of the catalogue at `path`, with the command that fixes
// it; empty when Current or Missing, which is no fault: the screens show the editorial rows only.
QString describe(Status status, const QString& path);

} // namespace ComputedRecommendationTable
} // namespace olvy
