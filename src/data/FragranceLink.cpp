/*
 * Gives each of the three link records its own table from string keys to members, built once on
 * first use and shared by all records of that type.
 */
#include "FragranceLink.h"

namespace olvy {

const KeyPathTable& BottleDesignerFragranceLink::keyPathTable() const
{
    // The member pointers name the concrete class, so the three tables cannot share one definition
    // even though their keys look alike.
    static const KeyPathTable table = {
        keyPath("fragranceId", &BottleDesignerFragranceLink::fragranceId),
        keyPath("bottleDesignerId", &BottleDesignerFragranceLink::bottleDesignerId),
        keyPath("lastModifiedOn", &BottleDesignerFragranceLink::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& SupplierFragranceLink::keyPathTable() const
{
    // Both identifiers are qint64, so a key paired with the wrong one would still compile.
    static const KeyPathTable table = {
        keyPath("supplierId", &SupplierFragranceLink::supplierId),
        keyPath("fragranceId", &SupplierFragranceLink::fragranceId),
        keyPath("lastModifiedOn", &SupplierFragranceLink::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& PerfumerFragranceLink::keyPathTable() const
{
    static const KeyPathTable table = {
        keyPath("perfumerId", &PerfumerFragranceLink::perfumerId),
        keyPath("fragranceId", &PerfumerFragranceLink::fragranceId),
        keyPath("lastModifiedOn", &PerfumerFragranceLink::lastModifiedOn),
    };
    return table;
}

} // namespace olvy
