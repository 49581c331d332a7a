/*
 * Makes an accord's name and date, and a link's date, reachable by key through tables built on
 * first use and shared by all instances.
 */
#include "Accord.h"

namespace olvy {

const KeyPathTable& Accord::keyPathTable() const
{
    static const KeyPathTable table = {
        keyPath("name", &Accord::name),
        keyPath("lastModifiedOn", &Accord::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& AccordFragranceLink::keyPathTable() const
{
    static const KeyPathTable table = {
        keyPath("lastModifiedOn", &AccordFragranceLink::lastModifiedOn),
    };
    return table;
}

} // namespace olvy
