#include "FragranceLinkManager.h"

#include "data/Columns.h"

namespace olvy {

namespace {
StatementGroup bottleDesignerStatements;
StatementSlot bottleDesignerPairSlot(bottleDesignerStatements);
StatementSlot bottleDesignerByFragranceSlot(bottleDesignerStatements);
StatementSlot byBottleDesignerSlot(bottleDesignerStatements);
StatementSlot bottleDesignerDeleteSlot(bottleDesignerStatements);

StatementGroup supplierStatements;
StatementSlot supplierPairSlot(supplierStatements);
StatementSlot supplierByFragranceSlot(supplierStatements);
StatementSlot bySupplierSlot(supplierStatements);
StatementSlot supplierDeleteSlot(supplierStatements);

StatementGroup perfumerStatements;
StatementSlot perfumerPairSlot(perfumerStatements);
StatementSlot perfumerForFragranceSlot(perfumerStatements);
StatementSlot forPerfumerSlot(perfumerStatements);
StatementSlot perfumerDeleteSlot(perfumerStatements);

auto bindPair(qint64 first, qint64 second)
{
    return [first, second](StatementRun& run) {
        run.bind(1, first);
        run.bind(2, second);
    };
}

// fragrance_id, bottle_designer_id, last_modified
BottleDesignerFragranceLink createBottleDesignerLink(sqlite3_stmt* row)
{
    BottleDesignerFragranceLink link;
    link.fragranceId = columnInteger(row, 0);
    link.bottleDesignerId = columnInteger(row, 1);
    link.lastModifiedOn = columnDate(row, 2);
    return link;
}

// supplier_id, fragrance_id, last_modified
SupplierFragranceLink createSupplierLink(sqlite3_stmt* row)
{
    SupplierFragranceLink link;
    link.supplierId = columnInteger(row, 0);
    link.fragranceId = columnInteger(row, 1);
    link.lastModifiedOn = columnDate(row, 2);
    return link;
}

// perfumer_id, fragrance_id, last_modified
PerfumerFragranceLink createPerfumerLink(sqlite3_stmt* row)
{
    PerfumerFragranceLink link;
    link.perfumerId = columnInteger(row, 0);
    link.fragranceId = columnInteger(row, 1);
    link.lastModifiedOn = columnDate(row, 2);
    return link;
}
} // namespace

BottleDesignerFragranceLinkManager::BottleDesignerFragranceLinkManager()
    : LinkManager(bottleDesignerStatements)
{
}

std::optional<BottleDesignerFragranceLink> BottleDesignerFragranceLinkManager::find(qint64 fragranceId, qint64 bottleDesignerId)
{
    return lookup(bottleDesignerPairSlot,
                  "select last_modified from bottle_designer_fragrance_link where fragrance_id = ? and bottle_designer_id = ?",
                  bindPair(fragranceId, bottleDesignerId), [&](sqlite3_stmt* row) {
                      BottleDesignerFragranceLink link;
                      link.fragranceId = fragranceId;
                      link.bottleDesignerId = bottleDesignerId;
                      link.lastModifiedOn = columnDate(row, 0);
                      return link;
                  });
}

QList<BottleDesignerFragranceLink> BottleDesignerFragranceLinkManager::findByFragrance(const Fragrance& fragrance)
{
    return collect(bottleDesignerByFragranceSlot, "select * from bottle_designer_fragrance_link where fragrance_id = ?",
                   bindIdentifier(fragrance.fragranceId), createBottleDesignerLink);
}

QList<BottleDesignerFragranceLink> BottleDesignerFragranceLinkManager::findByBottleDesigner(const BottleDesigner& bottleDesigner)
{
    return collect(byBottleDesignerSlot, "select * from bottle_designer_fragrance_link where bottle_designer_id = ?",
                   bindIdentifier(bottleDesigner.bottleDesignerId), createBottleDesignerLink);
}

void BottleDesignerFragranceLinkManager::deleteAll()
{
    deleteRows(bottleDesignerDeleteSlot, "delete from bottle_designer_fragrance_link");
}

SupplierFragranceLinkManager::SupplierFragranceLinkManager()
    : LinkManager(supplierStatements)
{
}

std::optional<SupplierFragranceLink> SupplierFragranceLinkManager::find(qint64 fragranceId, qint64 supplierId)
{
    return lookup(supplierPairSlot, "select last_modified from supplier_fragrance_link where fragrance_id = ? and supplier_id = ?",
                  bindPair(fragranceId, supplierId), [&](sqlite3_stmt* row) {
                      SupplierFragranceLink link;
                      link.supplierId = supplierId;
                      link.fragranceId = fragranceId;
                      link.lastModifiedOn = columnDate(row, 0);
                      return link;
                  });
}

QList<SupplierFragranceLink> SupplierFragranceLinkManager::findByFragrance(const Fragrance& fragrance)
{
    return collect(supplierByFragranceSlot, "select * from supplier_fragrance_link where fragrance_id = ?",
                   bindIdentifier(fragrance.fragranceId), createSupplierLink);
}

QList<SupplierFragranceLink> SupplierFragranceLinkManager::findBySupplier(const Supplier& supplier)
{
    return collect(bySupplierSlot, "select * from supplier_fragrance_link where supplier_id = ?",
                   bindIdentifier(supplier.supplierId), createSupplierLink);
}

void SupplierFragranceLinkManager::deleteAll()
{
    deleteRows(supplierDeleteSlot, "delete from supplier_fragrance_link");
}

PerfumerFragranceLinkManager::PerfumerFragranceLinkManager()
    : LinkManager(perfumerStatements)
{
}

std::optional<PerfumerFragranceLink> PerfumerFragranceLinkManager::find(qint64 fragranceId, qint64 perfumerId)
{
    return lookup(perfumerPairSlot, "select last_modified from perfumer_fragrance_link where fragrance_id = ? and perfumer_id = ?",
                  bindPair(fragranceId, perfumerId), [&](sqlite3_stmt* row) {
                      PerfumerFragranceLink link;
                      link.perfumerId = perfumerId;
                      link.fragranceId = fragranceId;
                      link.lastModifiedOn = columnDate(row, 0);
                      return link;
                  });
}

QList<PerfumerFragranceLink> PerfumerFragranceLinkManager::findForFragrance(const Fragrance& fragrance)
{
    return collect(perfumerForFragranceSlot, "select * from perfumer_fragrance_link where fragrance_id = ?",
                   bindIdentifier(fragrance.fragranceId), createPerfumerLink);
}

QList<PerfumerFragranceLink> PerfumerFragranceLinkManager::findForPerfumer(const Perfumer& perfumer)
{
    return collect(forPerfumerSlot, "select * from perfumer_fragrance_link where perfumer_id = ?",
                   bindIdentifier(perfumer.perfumerId), createPerfumerLink);
}

void PerfumerFragranceLinkManager::deleteAll()
{
    deleteRows(perfumerDeleteSlot, "delete from perfumer_fragrance_link");
}

} // namespace olvy
