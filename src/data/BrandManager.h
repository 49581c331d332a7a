#pragma once

#include "data/Brand.h"
#include "data/DataManager.h"

#include <QList>

#include <optional>
#include <variant>

struct sqlite3_stmt;

namespace olvy {

// The tables brand and consolidated_brand. Brand names are the same in every language, so the
// language arguments are taken for the callers' sake only.
class BrandManager final : public DataManager {
public:
    BrandManager();

    std::optional<Brand> findBrand(qint64 brandId, const QString& language);
    // Brands whose search key contains `term` in any letter case, ordered by name.
    QList<Brand> findBrandsForSearchTerm(const QString& term, const QString& language);
    // The consolidated brands having at least one such brand, once each, ordered by name.
    QList<BrandConsolidated> findConsolidatedBrandsForSearchTerm(const QString& term, const QString& language);
    // Either of the two above, as the search screen's "consolidated" switch says.
    std::variant<QList<Brand>, QList<BrandConsolidated>> findBrandsForSearchTerm(const QString& term, const QString& language,
                                                                                 bool consolidated);
    QList<Brand> findBrandsForConsolidatedBrand(const BrandConsolidated& consolidatedBrand);
    QList<Brand> findCelebrityBrands();
    std::optional<BrandConsolidated> findBrandConsolidated(qint64 consolidatedBrandId, const QString& language);

    // The brand of the statement's current row, whose columns are those of the brand queries.
    static Brand createBrand(sqlite3_stmt* statement);
};

} // namespace olvy
