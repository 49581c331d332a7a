#pragma once

#include "data/OlvyObject.h"

#include <QList>

namespace olvy {

// The central record: one row of the fragrance table, named in the language it was built in.
class Fragrance final : public OlvyObject {
public:
    qint64 fragranceId = 0;
    OptionalText name;
    OptionalText phonetic;
    qint64 brandId = 0;
    qint64 genderId = 0;
    qint64 familyId = 0;
    qint64 noteId = 0;
    OptionalText subNoteId;
    OptionalText salesbites;
    OptionalText country;
    qint64 month = 0;
    qint64 year = 0;
    OptionalText largeImage;
    OptionalText mediumImage;
    OptionalText smallImage;
    OptionalText engSearch;
    bool showNotes = false;
    qint64 storyId = 0;
    OptionalDate lastModifiedOn;
    bool stocked = true;
    OptionalText externalProductId;
    OptionalText safeName;

    QString className() const override { return QStringLiteral("Fragrance"); }
    const KeyPathTable& keyPathTable() const override;
};

} // namespace olvy

// Its members are all relocatable, so long result lists grow by moving memory, not records.
Q_DECLARE_TYPEINFO(olvy::Fragrance, Q_RELOCATABLE_TYPE);

namespace olvy {

// Sorts by display name without regard to case, keeping the order of equal names;
// fragrances without a name come first.
void sortByNameIgnoringCase(QList<Fragrance>& fragrances);

} // namespace olvy
