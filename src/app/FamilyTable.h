#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace olvy {

// What the application itself fixes for one of the fourteen fragrance families.
struct FamilyEntry {
    int order = 0;          // place in the program's own family order, 0 to 13
    int segment = 0;        // the wheel segment that shows the family
    QString name;           // English name ("soft oriental")
    qint64 familyId = 0;    // key of the family's record in the catalogue
    QColor (*color)() = nullptr;
    QString exploreTitleKey;
    QString exploreBodyKey;
    QString headerImage;    // the banner picture, "header_" + key
    QString key;            // "softoriental": the picture names' family part

    // The family button picture, "button_" + key.
    QString buttonImage() const { return QStringLiteral("button_") + key; }
};

// The fourteen families in order: water, green, fruity, floral, soft floral, floral oriental,
// soft oriental, oriental, woody oriental, woods, mossy woods, dry woods, aromatic, citrus;
// read in order they go around the wheel.
class FamilyTable {
public:
    static constexpr int kFamilyCount = 14;

    static const QList<FamilyEntry>& entries();
    // The family's order for a wheel segment: (segment + 6) mod 14.
    static int orderForSegment(int segment);
    static const FamilyEntry& entryForSegment(int segment);
    // The row of a `familyId`; identifiers outside 0 to 13 have none.
    static std::optional<FamilyEntry> entryForFamilyId(qint64 familyId);
};

} // namespace olvy
