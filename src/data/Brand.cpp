/*
 * Pairs property names with the members of the two brand classes, so that a field can be reached
 * by its name as text.
 */
#include "Brand.h"

namespace olvy {

const KeyPathTable& Brand::keyPathTable() const
{
    // Built on the first call and then shared by every Brand, so the returned reference stays
    // valid after the object is gone. The entries hold member pointers, not values; a field added
    // to the class is absent from the table until it gets a line here.
    static const KeyPathTable table = {
        keyPath("brandId", &Brand::brandId),
        keyPath("brandName", &Brand::brandName),
        keyPath("niche", &Brand::niche),
        keyPath("selective", &Brand::selective),
        keyPath("mass", &Brand::mass),
        keyPath("masstige", &Brand::masstige),
        keyPath("directRetail", &Brand::directRetail),
        keyPath("artist", &Brand::artist),
        keyPath("automobile", &Brand::automobile),
        keyPath("celebrity", &Brand::celebrity),
        keyPath("fashionDesigner", &Brand::fashionDesigner),
        keyPath("fashionRetailer", &Brand::fashionRetailer),
        keyPath("luxury", &Brand::luxury),
        keyPath("sporty", &Brand::sporty),
        keyPath("ownerId", &Brand::ownerId),
        keyPath("lastModifiedOn", &Brand::lastModifiedOn),
        keyPath("engSearch", &Brand::engSearch),
        keyPath("consolidatedBrandId", &Brand::consolidatedBrandId),
    };
    return table;
}

const KeyPathTable& BrandConsolidated::keyPathTable() const
{
    // A separate table, as its member pointers belong to BrandConsolidated.
    static const KeyPathTable table = {
        keyPath("consolidatedBrandId", &BrandConsolidated::consolidatedBrandId),
        keyPath("name", &BrandConsolidated::name),
    };
    return table;
}

} // namespace olvy
