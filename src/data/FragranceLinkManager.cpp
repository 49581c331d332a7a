/*
 * Reads and clears the three tables that link fragrances to bottle designers, suppliers and
 * perfumers. Each manager passes its SQL, a statement slot, the values to bind and a row mapping
 * to the helpers of its base class. The slots live at file level, one set per table, so all
 * instances of a manager share them. Whole rows are mapped by column position, while the pair
 * lookups fetch only the date and fill in the identifiers from their arguments.
 */
#include "FragranceLinkManager.h"

#include "data/Columns.h"

namespace olvy {

namespace {
// The statements of one link table.
struct LinkStatements {
    // Must stay the first member: members are initialised in declaration order, and each slot
    // below is constructed from the group.
    StatementGroup group;
    StatementSlot pair{group};
    StatementSlot byFragrance{group};
    StatementSlot byParty{group};
    StatementSlot deleteAll{group};
};
LinkStatements bottleDesignerStatements;
LinkStatements supplierStatements;
LinkStatements perfumerStatements;

// Each table links a fragrance to one party (a bottle designer, supplier or perfumer) at a time.

// A whole row: the identifiers of columns 0 and 1 go to `first` and `second`, then last_modified.
template <class Link>
auto wholeRow(qint64 Link::*first, qint64 Link::*second)
{
    // The member pointers are captured by value because the returned lambda outlives this call.
    // With supplierId as first and fragranceId as second, a row starting 4, 9 becomes supplier 4
    // linked to fragrance 9.
    return [first, second](sqlite3_stmt* row) {
        Link link;
        link.*first = columnInteger(row, 0);
        link.*second = columnInteger(row, 1);
        link.lastModifiedOn = columnDate(row, 2);
        return link;
    };
}

// The pair lookup's row, last_modified alone: the identifiers are those asked for.
template <class Link>
auto pairRow(qint64 fragranceId, qint64 Link::*party, qint64 partyId)
{
    // Everything is copied into the lambda, as the parameters are gone by the time a row is
    // mapped.
    return [=](sqlite3_stmt* row) {
        Link link;
        link.fragranceId = fragranceId;
        link.*party = partyId;
        // The date is column 0 here, not 2 as in a whole row, because the pair queries select
        // nothing else.
        link.lastModifiedOn = columnDate(row, 0);
        return link;
    };
}

// The argument order is the table's column order. Both members are qint64, so swapping them would
// compile and quietly exchange the two identifiers.
const auto bottleDesignerRow =
    wholeRow(&BottleDesignerFragranceLink::fragranceId, &BottleDesignerFragranceLink::bottleDesignerId);
// Here the party comes before the fragrance, the reverse of the bottle designer table.
const auto supplierRow = wholeRow(&SupplierFragranceLink::supplierId, &SupplierFragranceLink::fragranceId);
const auto perfumerRow = wholeRow(&PerfumerFragranceLink::perfumerId, &PerfumerFragranceLink::fragranceId);
} // namespace

// The base class receives the same group that the slots used below belong to.
BottleDesignerFragranceLinkManager::BottleDesignerFragranceLinkManager()
    : LinkManager(bottleDesignerStatements.group)
{
}

std::optional<BottleDesignerFragranceLink> BottleDesignerFragranceLinkManager::find(qint64 fragranceId, qint64 bottleDesignerId)
{
    // The values are bound in the order of the placeholders, fragrance first. For find(7, 3) a
    // matching row supplies only its date, and the link returned carries 7 and 3 from the
    // arguments.
    return lookup(bottleDesignerStatements.pair,
                  "select last_modified from bottle_designer_fragrance_link where fragrance_id = ? and bottle_designer_id = ?",
                  bindIdentifiers(fragranceId, bottleDesignerId),
                  pairRow(fragranceId, &BottleDesignerFragranceLink::bottleDesignerId, bottleDesignerId));
}

QList<BottleDesignerFragranceLink> BottleDesignerFragranceLinkManager::findByFragrance(const Fragrance& fragrance)
{
    // The row mapping relies on "select *" giving the columns in stored order, so a change to the
    // table's layout must be matched in bottleDesignerRow.
    return collect(bottleDesignerStatements.byFragrance, "select * from bottle_designer_fragrance_link where fragrance_id = ?",
                   bindIdentifier(fragrance.fragranceId), bottleDesignerRow);
}

QList<BottleDesignerFragranceLink> BottleDesignerFragranceLinkManager::findByBottleDesigner(const BottleDesigner& bottleDesigner)
{
    return collect(bottleDesignerStatements.byParty, "select * from bottle_designer_fragrance_link where bottle_designer_id = ?",
                   bindIdentifier(bottleDesigner.bottleDesignerId), bottleDesignerRow);
}

void BottleDesignerFragranceLinkManager::deleteAll()
{
    // There is no where clause: every link of this table goes, while the fragrances and bottle
    // designers themselves stay.
    deleteRows(bottleDesignerStatements.deleteAll, "delete from bottle_designer_fragrance_link");
}

SupplierFragranceLinkManager::SupplierFragranceLinkManager()
    : LinkManager(supplierStatements.group)
{
}

std::optional<SupplierFragranceLink> SupplierFragranceLinkManager::find(qint64 fragranceId, qint64 supplierId)
{
    // The fragrance comes first in the arguments and the condition, although the table stores the
    // supplier first; the columns are named here, so stored order plays no part.
    return lookup(supplierStatements.pair,
                  "select last_modified from supplier_fragrance_link where fragrance_id = ? and supplier_id = ?",
                  bindIdentifiers(fragranceId, supplierId), pairRow(fragranceId, &SupplierFragranceLink::supplierId, supplierId));
}

QList<SupplierFragranceLink> SupplierFragranceLinkManager::findByFragrance(const Fragrance& fragrance)
{
    return collect(supplierStatements.byFragrance, "select * from supplier_fragrance_link where fragrance_id = ?",
                   bindIdentifier(fragrance.fragranceId), supplierRow);
}

QList<SupplierFragranceLink> SupplierFragranceLinkManager::findBySupplier(const Supplier& supplier)
{
    return collect(supplierStatements.byParty, "select * from supplier_fragrance_link where supplier_id = ?",
                   bindIdentifier(supplier.supplierId), supplierRow);
}

void SupplierFragranceLinkManager::deleteAll()
{
    deleteRows(supplierStatements.deleteAll, "delete from supplier_fragrance_link");
}

PerfumerFragranceLinkManager::PerfumerFragranceLinkManager()
    : LinkManager(perfumerStatements.group)
{
}

std::optional<PerfumerFragranceLink> PerfumerFragranceLinkManager::find(qint64 fragranceId, qint64 perfumerId)
{
    return lookup(perfumerStatements.pair,
                  "select last_modified from perfumer_fragrance_link where fragrance_id = ? and perfumer_id = ?",
                  bindIdentifiers(fragranceId, perfumerId), pairRow(fragranceId, &PerfumerFragranceLink::perfumerId, perfumerId));
}

QList<PerfumerFragranceLink> PerfumerFragranceLinkManager::findForFragrance(const Fragrance& fragrance)
{
    // Without an order by, the sequence of the links is up to SQLite, and callers should not
    // depend on it.
    return collect(perfumerStatements.byFragrance, "select * from perfumer_fragrance_link where fragrance_id = ?",
                   bindIdentifier(fragrance.fragranceId), perfumerRow);
}

QList<PerfumerFragranceLink> PerfumerFragranceLinkManager::findForPerfumer(const Perfumer& perfumer)
{
    return collect(perfumerStatements.byParty, "select * from perfumer_fragrance_link where perfumer_id = ?",
                   bindIdentifier(perfumer.perfumerId), perfumerRow);
}

void PerfumerFragranceLinkManager::deleteAll()
{
    deleteRows(perfumerStatements.deleteAll, "delete from perfumer_fragrance_link");
}

} // namespace olvy
