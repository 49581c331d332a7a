#pragma once

#include "data/OlvyObject.h"

namespace olvy {

// The people and firms behind a fragrance, one link record per table.

// A bottle designer of a fragrance.
class BottleDesignerFragranceLink final : public OlvyObject {
public:
    qint64 fragranceId = 0;
    qint64 bottleDesignerId = 0;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("BottleDesignerFragranceLink"); }
    const KeyPathTable& keyPathTable() const override;
};

// A supplier of a fragrance.
class SupplierFragranceLink final : public OlvyObject {
public:
    qint64 supplierId = 0;
    qint64 fragranceId = 0;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("SupplierFragranceLink"); }
    const KeyPathTable& keyPathTable() const override;
};

// A perfumer of a fragrance.
class PerfumerFragranceLink final : public OlvyObject {
public:
    qint64 perfumerId = 0;
    qint64 fragranceId = 0;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("PerfumerFragranceLink"); }
    const KeyPathTable& keyPathTable() const override;
};

} // namespace olvy
