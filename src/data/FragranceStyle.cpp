/*
 * Pairs the string keys of FragranceStyle with its members in one shared table.
 */
#include "FragranceStyle.h"

namespace olvy {

const KeyPathTable& FragranceStyle::keyPathTable() const
{
    static const KeyPathTable table = {
        keyPath("styleId", &FragranceStyle::styleId),
        keyPath("name", &FragranceStyle::name),
    };
    return table;
}

} // namespace olvy
