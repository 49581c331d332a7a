#include "data/BrandManager.h"

#include "CatalogueFixture.h"

using namespace olvy;
using test::namesOf;

namespace {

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

TEST_F(BrandManagerTest, BrandRowsMapEveryColumn)
{
    const auto brand = brands.findBrand(1, QStringLiteral("fr"));
    ASSERT_TRUE(brand);
    EXPECT_EQ(brand->keyPaths().size(), 18);
    EXPECT_EQ(brand->brandName, QStringLiteral("Maison Rose"));
    EXPECT_TRUE(brand->niche);
    EXPECT_TRUE(brand->luxury);
    EXPECT_FALSE(brand->celebrity);
    EXPECT_EQ(brand->ownerId, 4);
    EXPECT_EQ(brand->engSearch, QStringLiteral("maison rose"));
    EXPECT_EQ(brand->consolidatedBrandId, 100);
    EXPECT_FALSE(brands.findBrand(42, en));
    EXPECT_EQ(brands.findBrandConsolidated(200, en)->name, QStringLiteral("Blue Group"));
    EXPECT_EQ(namesOf(brands.findCelebrityBrands(), &Brand::engSearch), (QStringList{"rose sport", "blue line"}));
}

TEST_F(BrandManagerTest, PlainThenConsolidatedSearchInARowGiveEachTheirRecords)
{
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
    EXPECT_EQ(brands.preparedStatementCount(), 0);

    BrandConsolidated group;
    group.consolidatedBrandId = 200;
    EXPECT_EQ(namesOf(brands.findBrandsForConsolidatedBrand(group), &Brand::brandName), (QStringList{"Blue Line", "No Key"}));
}

} // namespace
