/*
 * Runs BrandManager's lookups and searches on a small catalogue written anew for each test. The
 * fixture fills the working catalogue in SetUp, and the manager then reads it through the shared
 * database helper. One test swaps in rows built so that a field read from the wrong column shows
 * up; the others rely on the five brands and two consolidated brands below, whose search texts
 * differ from their names on purpose.
 */
#include "data/BrandManager.h"

#include "CatalogueFixture.h"

using namespace olvy;
using test::namesOf;

namespace {

// Brand 3 is found by "rose" through its search text alone, as its name has no "rose" in it. Brand
// 5 has no search text, so a term search cannot reach it, while a lookup by consolidated brand
// can.
const QString kCatalogue = QStringLiteral(R"(
insert into brand (id, name, niche, celebrity, luxury, owner_id, last_modified, eng_search, consolidated_brand_id)
values (1, 'Maison Rose', 1, 0, 1, 4, 0, 'maison rose', 100),
       (2, 'Rose Sport', 0, 1, 0, 4, 0, 'rose sport', 100),
       (3, 'Rosa Kids', 0, 0, 0, 0, 0, 'rosa kids rose', 100),
       (4, 'Blue Line', 0, 1, 0, 0, 0, 'blue line', 200),
       (5, 'No Key', 0, 0, 0, 0, 0, null, 200);
insert into consolidated_brand values (100, 'Rose Group'), (200, 'Blue Group');
)");

class BrandManagerTest : public test::CatalogueTest {
public:
    void SetUp() override { useCatalogue(kCatalogue); }
    BrandManager brands;
    const QString en = QStringLiteral("en");
};

TEST_F(BrandManagerTest, BrandRowsMapEachFieldFromItsOwnColumn)
{
    // Four brands in which every column holds its own value, and the twelve flags, in column
    // order, are the bits of 1 to 12 (row r holds bit r): two flags read from each other's
    // columns differ in at least one row.
    useCatalogue(QStringLiteral(R"(
insert into brand values
  (31, 'Atelier Un',     1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 41, 86400,  'atelier un',     51),
  (32, 'Atelier Deux',   0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 42, 172800, 'atelier deux',   52),
  (33, 'Atelier Trois',  0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 43, 259200, 'atelier trois',  53),
  (34, 'Atelier Quatre', 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 44, 345600, 'atelier quatre', 54);
)"));
    // In column order: flag 0 is column 2, behind id and name. The expected values below are
    // computed from this order, so the two must change together.
    bool Brand::*const flags[] = {&Brand::niche, &Brand::selective, &Brand::mass, &Brand::masstige, &Brand::directRetail,
                                  &Brand::artist, &Brand::automobile, &Brand::celebrity, &Brand::fashionDesigner,
                                  &Brand::fashionRetailer, &Brand::luxury, &Brand::sporty};
    const QStringList names = {"Atelier Un", "Atelier Deux", "Atelier Trois", "Atelier Quatre"};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const auto brand = brands.findBrand(31 + row, QStringLiteral("fr"));
        ASSERT_TRUE(brand);
        // 18 columns: id and name, the twelve flags, then owner, time, search text and
        // consolidated brand.
        EXPECT_EQ(brand->keyPaths().size(), 18);
        EXPECT_EQ(brand->brandId, 31 + row);
        EXPECT_EQ(brand->brandName, names[row]);
        // The shift binds tighter than the "&". Flag 4 has the number 5, binary 101, so
        // directRetail is set in rows 0 and 2 and clear in rows 1 and 3.
        for (int flag = 0; flag < 12; ++flag)
            EXPECT_EQ((*brand).*flags[flag], bool((flag + 1) >> row & 1)) << "flag column " << flag + 2;
        EXPECT_EQ(brand->ownerId, 41 + row);
        EXPECT_EQ(brand->lastModifiedOn->toSecsSinceEpoch(), 86400 * (row + 1));
        EXPECT_EQ(brand->engSearch, names[row].toLower());
        EXPECT_EQ(brand->consolidatedBrandId, 51 + row);
    }
}

TEST_F(BrandManagerTest, LookupsAndCelebrityBrands)
{
    EXPECT_EQ(brands.findBrand(1, QStringLiteral("fr"))->brandName, QStringLiteral("Maison Rose"));
    EXPECT_FALSE(brands.findBrand(42, en));
    EXPECT_EQ(brands.findBrandConsolidated(200, en)->name, QStringLiteral("Blue Group"));
    // The order is that of the ids, 2 then 4; sorted by name, "blue line" would come first.
    EXPECT_EQ(namesOf(brands.findCelebrityBrands(), &Brand::engSearch), (QStringList{"rose sport", "blue line"}));
}

TEST_F(BrandManagerTest, PlainThenConsolidatedSearchInARowGiveEachTheirRecords)
{
    // The last argument picks which list the variant holds. The type is asserted before std::get,
    // which would throw on the other one.
    auto plain = brands.findBrandsForSearchTerm(QStringLiteral("ROSE"), en, false);
    ASSERT_TRUE(std::holds_alternative<QList<Brand>>(plain));
    EXPECT_EQ(namesOf(std::get<QList<Brand>>(plain), &Brand::brandName), (QStringList{"Maison Rose", "Rosa Kids", "Rose Sport"}));

    // Three matching members, one consolidated brand.
    auto consolidated = brands.findBrandsForSearchTerm(QStringLiteral("Rose"), en, true);
    ASSERT_TRUE(std::holds_alternative<QList<BrandConsolidated>>(consolidated));
    EXPECT_EQ(namesOf(std::get<QList<BrandConsolidated>>(consolidated), &BrandConsolidated::name), QStringList{"Rose Group"});
    EXPECT_EQ(namesOf(brands.findConsolidatedBrandsForSearchTerm(QString(), en), &BrandConsolidated::name),
              (QStringList{"Blue Group", "Rose Group"}));
    EXPECT_EQ(brands.findBrandsForSearchTerm(QString(), en).size(), 4);  // the brand without a key never matches
    // The searches above leave no statement behind in the manager's slots.
    EXPECT_EQ(brands.preparedStatementCount(), 0);

    // The key alone is enough for the lookup; the group's name stays unset.
    BrandConsolidated group;
    group.consolidatedBrandId = 200;
    EXPECT_EQ(namesOf(brands.findBrandsForConsolidatedBrand(group), &Brand::brandName), (QStringList{"Blue Line", "No Key"}));
}

} // namespace
