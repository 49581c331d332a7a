/*
 * Gives Fragrance its table of string keys and matching members, and orders fragrance lists by
 * name for display.
 */
#include "Fragrance.h"

#include <algorithm>

namespace olvy {

const KeyPathTable& Fragrance::keyPathTable() const
{
    // Built on the first call and shared by all fragrances: the entries are made from member
    // pointers, not from one object's values. A renamed member needs its key string checked by
    // hand, since the compiler does not compare the two.
    static const KeyPathTable table = {
        keyPath("fragranceId", &Fragrance::fragranceId),
        keyPath("name", &Fragrance::name),
        keyPath("phonetic", &Fragrance::phonetic),
        keyPath("brandId", &Fragrance::brandId),
        keyPath("genderId", &Fragrance::genderId),
        keyPath("familyId", &Fragrance::familyId),
        keyPath("noteId", &Fragrance::noteId),
        keyPath("subNoteId", &Fragrance::subNoteId),
        keyPath("salesbites", &Fragrance::salesbites),
        keyPath("country", &Fragrance::country),
        keyPath("month", &Fragrance::month),
        keyPath("year", &Fragrance::year),
        keyPath("largeImage", &Fragrance::largeImage),
        keyPath("mediumImage", &Fragrance::mediumImage),
        keyPath("smallImage", &Fragrance::smallImage),
        keyPath("engSearch", &Fragrance::engSearch),
        keyPath("showNotes", &Fragrance::showNotes),
        keyPath("storyId", &Fragrance::storyId),
        keyPath("lastModifiedOn", &Fragrance::lastModifiedOn),
        keyPath("stocked", &Fragrance::stocked),
        keyPath("externalProductId", &Fragrance::externalProductId),
        keyPath("safeName", &Fragrance::safeName),
    };
    return table;
}

void sortByNameIgnoringCase(QList<Fragrance>& fragrances)
{
    // A missing name compares as an empty string. "Rose" and "rose" compare as 0, so neither goes
    // before the other and the stable sort leaves them as they came.
    std::stable_sort(fragrances.begin(), fragrances.end(), [](const Fragrance& a, const Fragrance& b) {
        return a.name.value_or(QString()).compare(b.name.value_or(QString()), Qt::CaseInsensitive) < 0;
    });
}

} // namespace olvy
