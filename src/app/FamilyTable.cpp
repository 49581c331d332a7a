/*
 * Holds the fixed family rows in one table, built on first use, and finds a row by wheel segment
 * or by catalogue id. A segment is turned into a list index by arithmetic, while an id is searched
 * for.
 */
#include "app/FamilyTable.h"

#include "app/Colors.h"

namespace olvy {

namespace {

// Text keys and picture names take separate parts because they are spelled differently:
// "soft_oriental" gives "explore.soft_oriental.title", while "softoriental" gives
// "header_softoriental". The colour stays a function pointer and is not called here.
FamilyEntry entry(int order, int segment, const char* name, qint64 familyId, QColor (*color)(),
    const char* keyPart, const char* key)
{
    const QString part = QString::fromLatin1(keyPart);
    const QString pictureKey = QString::fromLatin1(key);
    return FamilyEntry{order, segment, QString::fromLatin1(name), familyId, color,
        QStringLiteral("explore.%1.title").arg(part), QStringLiteral("explore.%1.body").arg(part),
        QStringLiteral("header_") + pictureKey, pictureKey};
}

} // namespace

const QList<FamilyEntry>& FamilyTable::entries()
{
    // Rows must stay sorted by order, with order equal to (segment + 6) mod 14, because
    // entryForSegment uses that result as the index. Segment 13 gives 19 mod 14 = 5, the "floral
    // oriental" row.
    static const QList<FamilyEntry> table{
        entry(0, 8, "water", 0, &Colors::water, "water", "water"),
        entry(1, 9, "green", 10, &Colors::green, "green", "green"),
        entry(2, 10, "fruity", 13, &Colors::fruity, "fruity", "fruity"),
        entry(3, 11, "floral", 1, &Colors::floral, "floral", "floral"),
        entry(4, 12, "soft floral", 2, &Colors::softFloral, "soft_floral", "softfloral"),
        entry(5, 13, "floral oriental", 3, &Colors::floralOriental, "floral_oriental", "floraloriental"),
        entry(6, 0, "soft oriental", 4, &Colors::softOriental, "soft_oriental", "softoriental"),
        entry(7, 1, "oriental", 5, &Colors::oriental, "oriental", "oriental"),
        entry(8, 2, "woody oriental", 6, &Colors::woodyOriental, "woody_oriental", "woodyoriental"),
        entry(9, 3, "woods", 12, &Colors::woods, "woods", "woods"),
        entry(10, 4, "mossy woods", 7, &Colors::mossyWoods, "mossy_woods", "mossywoods"),
        entry(11, 5, "dry woods", 8, &Colors::dryWoods, "dry_woods", "drywoods"),
        entry(12, 6, "aromatic", 11, &Colors::aromatic, "aromatic", "aromatic"),
        entry(13, 7, "citrus", 9, &Colors::citrus, "citrus", "citrus"),
    };
    return table;
}

// The second addition handles negative remainders: segment -7 gives -1, then 13, the same row as
// segment 7.
int FamilyTable::orderForSegment(int segment)
{
    // The wheel only reports 0 to 13; any other number still lands on a row.
    return ((segment + 6) % kFamilyCount + kFamilyCount) % kFamilyCount;
}

const FamilyEntry& FamilyTable::entryForSegment(int segment)
{
    return entries().at(orderForSegment(segment));
}

std::optional<FamilyEntry> FamilyTable::entryForFamilyId(qint64 familyId)
{
    for (const FamilyEntry& family : entries()) {
        if (family.familyId == familyId)
            return family;
    }
    return std::nullopt;
}

} // namespace olvy
