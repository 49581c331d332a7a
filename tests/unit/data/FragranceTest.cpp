/*
 * Checks that a default-constructed record has the expected defaults and lists its fields in a
 * fixed order, then that values set by hand are read back as text through their key paths.
 */
#include "data/Fragrance.h"

#include <gtest/gtest.h>

using namespace olvy;

namespace {

TEST(FragranceTest, AFreshRecordIsStockedAndDescribesEveryFieldInOrder)
{
    const Fragrance fresh;
    EXPECT_TRUE(fresh.stocked);
    EXPECT_EQ(fresh.fragranceId, 0);
    EXPECT_EQ(fresh.keyPaths().size(), 22);
    // Unset texts and dates print as (null), unset numbers as 0 and the flag as 1. The text has 22
    // field lines, one for each key path.
    EXPECT_EQ(fresh.description(), QStringLiteral(
        "\n\nClass name: Fragrance\nfragranceId: 0\nname: (null)\nphonetic: (null)\nbrandId: 0\ngenderId: 0\n"
        "familyId: 0\nnoteId: 0\nsubNoteId: (null)\nsalesbites: (null)\ncountry: (null)\nmonth: 0\nyear: 0\n"
        "largeImage: (null)\nmediumImage: (null)\nsmallImage: (null)\nengSearch: (null)\nshowNotes: 0\nstoryId: 0\n"
        "lastModifiedOn: (null)\nstocked: 1\nexternalProductId: (null)\nsafeName: (null)\n"));

    // Set fields print as they are; an empty text stays distinct from an absent one.
    Fragrance set;
    set.name = QStringLiteral("Rose");
    // Assigning a null QString still counts as setting the field, so it reads back as empty text.
    set.country = QString();
    set.stocked = false;
    EXPECT_EQ(set.valueForKeyPath(QStringLiteral("name")), QStringLiteral("Rose"));
    EXPECT_EQ(set.valueForKeyPath(QStringLiteral("country")), QString());
    EXPECT_EQ(set.valueForKeyPath(QStringLiteral("stocked")), QStringLiteral("0"));
}

} // namespace
