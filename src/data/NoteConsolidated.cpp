/*
 * Maps string keys to members of NoteConsolidated in one shared table; noteConsolidatedId has no
 * key there.
 */
#include "NoteConsolidated.h"

namespace olvy {

const KeyPathTable& NoteConsolidated::keyPathTable() const
{
    static const KeyPathTable table = {
        keyPath("name", &NoteConsolidated::name),
        keyPath("lastModifiedOn", &NoteConsolidated::lastModifiedOn),
        keyPath("safeName", &NoteConsolidated::safeName),
    };
    return table;
}

} // namespace olvy
