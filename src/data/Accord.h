/*
 * Plain records for an accord and for its tie to a fragrance, which the accord managers fill from
 * database rows; their key tables expose only some of the fields.
 */
#pragma once

#include "data/OlvyObject.h"

namespace olvy {

// An accord, with its own unlocalised name.
class Accord final : public OlvyObject {
public:
    qint64 accordId = 0;
    OptionalText name;
    qint64 noteConsolidatedId = 0;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("Accord"); }
    const KeyPathTable& keyPathTable() const override;
};

// One accord of a fragrance.
class AccordFragranceLink final : public OlvyObject {
public:
    // The fragrance, accord and accord type together are what a single link is looked up by.
    qint64 fragranceId = 0;
    qint64 accordId = 0;
    qint64 accordTypeId = 0;
    qint64 noteConsolidatedId = 0;
    bool dominant = false;
    bool impressions = false;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("AccordFragranceLink"); }
    const KeyPathTable& keyPathTable() const override;
};

} // namespace olvy
