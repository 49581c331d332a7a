/*
 * Supplies the field tables from which OlvyObject describes pyramid entries and their fragrance
 * links. Each table is built on the first call and then shared by all records of its class, as it
 * holds member pointers and no values.
 */
#include "Pyramid.h"

namespace olvy {

const KeyPathTable& Pyramid::keyPathTable() const
{
    static const KeyPathTable table = {
        keyPath("pyramidId", &Pyramid::pyramidId),
        keyPath("name", &Pyramid::name),
        keyPath("noteConsolidatedId", &Pyramid::noteConsolidatedId),
        keyPath("lastModifiedOn", &Pyramid::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& PyramidFragranceLink::keyPathTable() const
{
    // The order here is the order of the printed lines.
    static const KeyPathTable table = {
        keyPath("fragranceId", &PyramidFragranceLink::fragranceId),
        keyPath("pyramidId", &PyramidFragranceLink::pyramidId),
        keyPath("pyramidTypeId", &PyramidFragranceLink::pyramidTypeId),
        keyPath("noteConsolidatedId", &PyramidFragranceLink::noteConsolidatedId),
        keyPath("dominant", &PyramidFragranceLink::dominant),
        keyPath("impressions", &PyramidFragranceLink::impressions),
        keyPath("lastModifiedOn", &PyramidFragranceLink::lastModifiedOn),
    };
    return table;
}

} // namespace olvy
