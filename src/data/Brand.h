#pragma once

#include "data/OlvyObject.h"

namespace olvy {

// Brands and the consolidated brands that group them.

// A brand with its category flags; its name is the same in every language.
class Brand final : public OlvyObject {
public:
    qint64 brandId = 0;
    OptionalText brandName;
    bool niche = false;
    bool selective = false;
    bool mass = false;
    bool masstige = false;
    bool directRetail = false;
    bool artist = false;
    bool automobile = false;
    bool celebrity = false;
    bool fashionDesigner = false;
    bool fashionRetailer = false;
    bool luxury = false;
    bool sporty = false;
    qint64 ownerId = 0;
    OptionalDate lastModifiedOn;
    OptionalText engSearch;
    qint64 consolidatedBrandId = 0;

    QString className() const override { return QStringLiteral("Brand"); }
    const KeyPathTable& keyPathTable() const override;
};

// Several brands under one name.
class BrandConsolidated final : public OlvyObject {
public:
    qint64 consolidatedBrandId = 0;
    OptionalText name;

    QString className() const override { return QStringLiteral("BrandConsolidated"); }
    const KeyPathTable& keyPathTable() const override;
};

} // namespace olvy
