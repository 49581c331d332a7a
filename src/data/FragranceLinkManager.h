#pragma once

#include "data/DataManager.h"
#include "data/Fragrance.h"
#include "data/FragranceLink.h"
#include "data/ReferenceRecords.h"

#include <QList>

#include <optional>

namespace olvy {

// The three people-and-firm link tables. Their whole-row queries read by position, and the
// tables differ in column order: bottle designers put the fragrance first, the others last.

class BottleDesignerFragranceLinkManager final : public LinkManager {
public:
    BottleDesignerFragranceLinkManager();

    std::optional<BottleDesignerFragranceLink> find(qint64 fragranceId, qint64 bottleDesignerId);
    QList<BottleDesignerFragranceLink> findByFragrance(const Fragrance& fragrance);
    QList<BottleDesignerFragranceLink> findByBottleDesigner(const BottleDesigner& bottleDesigner);
    void deleteAll() override;
};

class SupplierFragranceLinkManager final : public LinkManager {
public:
    SupplierFragranceLinkManager();

    std::optional<SupplierFragranceLink> find(qint64 fragranceId, qint64 supplierId);
    QList<SupplierFragranceLink> findByFragrance(const Fragrance& fragrance);
    QList<SupplierFragranceLink> findBySupplier(const Supplier& supplier);
    void deleteAll() override;
};

class PerfumerFragranceLinkManager final : public LinkManager {
public:
    PerfumerFragranceLinkManager();

    std::optional<PerfumerFragranceLink> find(qint64 fragranceId, qint64 perfumerId);
    QList<PerfumerFragranceLink> findForFragrance(const Fragrance& fragrance);
    QList<PerfumerFragranceLink> findForPerfumer(const Perfumer& perfumer);
    void deleteAll() override;
};

} // namespace olvy
