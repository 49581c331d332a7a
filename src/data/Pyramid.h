#pragma once

#include "data/OlvyObject.h"

namespace olvy {

// An entry of the notes pyramid. Looked up by identifier it is named by its consolidated note in the
// user language; read by search or by name it carries the pyramid table's own name.
class Pyramid final : public OlvyObject {
public:
    qint64 pyramidId = 0;
    OptionalText name;
    qint64 noteConsolidatedId = 0;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("Pyramid"); }
    const KeyPathTable& keyPathTable() const override;
};

// One pyramid entry of a fragrance at one level.
class PyramidFragranceLink final : public OlvyObject {
public:
    qint64 fragranceId = 0;
    qint64 pyramidId = 0;
    qint64 pyramidTypeId = 0;
    qint64 noteConsolidatedId = 0;
    bool dominant = false;
    bool impressions = false;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("PyramidFragranceLink"); }
    const KeyPathTable& keyPathTable() const override;
};

} // namespace olvy
