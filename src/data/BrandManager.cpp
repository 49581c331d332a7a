/*
 * Answers queries on brands and consolidated brands by pairing SQL text with a function that turns
 * one row into one object. Fixed queries go through lookup or collect with a statement slot, while
 * the two term searches pass a plain and an indexed form of their SQL to collectSearch. Values are
 * taken from a row by column number, so the order of the selected columns and the numbers in the
 * create functions must change together.
 */
#include "BrandManager.h"

#include "data/Columns.h"

namespace olvy {

namespace {
// Must stay above the slots: objects in one source file are constructed from top to bottom, and
// each slot takes the group in its constructor.
StatementGroup statements;
StatementSlot brandSlot(statements);
StatementSlot membersSlot(statements);
StatementSlot celebritySlot(statements);
StatementSlot consolidatedSlot(statements);

// A macro, so that the compiler can join it with the literal that follows into one string; the
// space after the table name keeps "brand" and "where" apart. The order is what createBrand counts
// on: id is column 0 and consolidated_brand_id is column 17.
#define OLVY_BRAND_COLUMNS                                                                                                  \
    "select id, name, niche, selective, mass, masstige, direct_retail, artist, automobile, celebrity, fashion_designer, " \
    "fashion_retailer, luxury, sporty, owner_id, last_modified, eng_search, consolidated_brand_id from brand "

// Needs the id in column 0 and the name in column 1. The consolidated search selects *, so there
// this order comes from the table itself.
BrandConsolidated createBrandConsolidated(sqlite3_stmt* row)
{
    BrandConsolidated consolidated;
    consolidated.consolidatedBrandId = columnInteger(row, 0);
    consolidated.name = columnText(row, 1);
    return consolidated;
}
} // namespace

BrandManager::BrandManager()
    : DataManager(statements)
{
}

// A column inserted in the middle of OLVY_BRAND_COLUMNS shifts every number after it, so new
// columns are simplest to add at the end, as 18.
Brand BrandManager::createBrand(sqlite3_stmt* row)
{
    Brand brand;
    brand.brandId = columnInteger(row, 0);
    brand.brandName = columnText(row, 1);
    brand.niche = columnFlag(row, 2);
    brand.selective = columnFlag(row, 3);
    brand.mass = columnFlag(row, 4);
    brand.masstige = columnFlag(row, 5);
    brand.directRetail = columnFlag(row, 6);
    brand.artist = columnFlag(row, 7);
    brand.automobile = columnFlag(row, 8);
    brand.celebrity = columnFlag(row, 9);
    brand.fashionDesigner = columnFlag(row, 10);
    brand.fashionRetailer = columnFlag(row, 11);
    brand.luxury = columnFlag(row, 12);
    brand.sporty = columnFlag(row, 13);
    brand.ownerId = columnInteger(row, 14);
    brand.lastModifiedOn = columnDate(row, 15);
    brand.engSearch = columnText(row, 16);
    brand.consolidatedBrandId = columnInteger(row, 17);
    return brand;
}

std::optional<Brand> BrandManager::findBrand(qint64 brandId, const QString&)
{
    return lookup(brandSlot, OLVY_BRAND_COLUMNS "where id = ?", bindIdentifier(brandId), createBrand);
}

// The term search lives for one call: the screen switches between its two variants.
QList<Brand> BrandManager::findBrandsForSearchTerm(const QString& term, const QString&)
{
    // Both forms keep the like test on ?001, so the index in the second one only narrows the rows
    // to test. The parameters are numbered because the second form mentions ?002 before ?001, and
    // plain question marks would be bound in order of appearance.
    return collectSearch({nullptr, OLVY_BRAND_COLUMNS "where fold(eng_search) like ?001 order by name", nullptr,
                          OLVY_BRAND_COLUMNS "where rowid in (select rowid from brand_search where brand_search match ?002) "
                                             "and fold(eng_search) like ?001 order by name",
                          nullptr},
                         searchPattern(term), createBrand);
}

QList<BrandConsolidated> BrandManager::findConsolidatedBrandsForSearchTerm(const QString& term, const QString&)
{
    // Membership in the inner list decides, so three matching brands under one consolidated brand
    // still give it once. A brand whose consolidated_brand_id is null or names no row adds
    // nothing.
    return collectSearch({nullptr,
                          "select * from consolidated_brand where id IN (select consolidated_brand_id FROM brand WHERE "
                          "fold(eng_search) like ?001 GROUP BY consolidated_brand_id ) order by name",
                          nullptr,
                          "select * from consolidated_brand where id IN (select consolidated_brand_id FROM brand WHERE rowid in "
                          "(select rowid from brand_search where brand_search match ?002) and fold(eng_search) like ?001 GROUP BY "
                          "consolidated_brand_id ) order by name",
                          nullptr},
                         searchPattern(term), createBrandConsolidated);
}

std::variant<QList<Brand>, QList<BrandConsolidated>> BrandManager::findBrandsForSearchTerm(const QString& term,
                                                                                          const QString& language,
                                                                                          bool consolidated)
{
    // The flag alone picks the type held by the variant, so an empty result still tells which kind
    // of search was made.
    if (consolidated)
        return findConsolidatedBrandsForSearchTerm(term, language);
    return findBrandsForSearchTerm(term, language);
}

QList<Brand> BrandManager::findBrandsForConsolidatedBrand(const BrandConsolidated& consolidatedBrand)
{
    return collect(membersSlot, OLVY_BRAND_COLUMNS "where consolidated_brand_id = ? order by name",
                   bindIdentifier(consolidatedBrand.consolidatedBrandId), createBrand);
}

QList<Brand> BrandManager::findCelebrityBrands()
{
    // The query sets no order, so callers can't rely on one.
    return collect(celebritySlot, OLVY_BRAND_COLUMNS "where celebrity = 1", noParameters, createBrand);
}

std::optional<BrandConsolidated> BrandManager::findBrandConsolidated(qint64 consolidatedBrandId, const QString&)
{
    return lookup(consolidatedSlot, "select id, name from consolidated_brand where id = ?", bindIdentifier(consolidatedBrandId),
                  createBrandConsolidated);
}

} // namespace olvy
