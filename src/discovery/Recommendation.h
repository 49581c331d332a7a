#pragma once

#include <QtGlobal>

namespace olvy {

// One suggestion of another fragrance in a fragrance's place, as stored. A plain value:
// it has no identifier or date of its own.
struct Recommendation {
    qint64 parentFragranceId = 0;
    qint64 recommendationFragranceId = 0;
    qint64 familyId = 0;
    qint64 subFamilyId = 0;
    qint64 noteId = 0;
    qint64 subNoteId = 0;
    qint64 line = 0;
    qint64 priority = 0;
    qint64 genderId = 0;

    bool operator==(const Recommendation&) const = default;
};

} // namespace olvy
