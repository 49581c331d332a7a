#pragma once

#include "data/OlvyObject.h"

namespace olvy {

// One scent ingredient under one name; `name` in the language asked for, `safeName` in English.
class NoteConsolidated final : public OlvyObject {
public:
    qint64 noteConsolidatedId = 0;
    OptionalText name;
    OptionalDate lastModifiedOn;
    OptionalText safeName;

    QString className() const override { return QStringLiteral("NoteConsolidated"); }
    const KeyPathTable& keyPathTable() const override;
};

} // namespace olvy
