/*
 * Reads accords and their links to fragrances from the database. Each query hands a slot, its SQL,
 * the bound values and a row reader to lookup() for an optional single record, or to collect() for
 * a list. The row readers go by column position, so a select list and its reader must change
 * together. Accord names are put into the current language as each row is read, whereas the
 * queries compare the stored name.
 */
#include "AccordManager.h"

#include "data/Columns.h"
#include "data/FragranceManager.h"
#include "data/LocalizedText.h"
#include "data/UserLanguage.h"

namespace olvy {

namespace {
// Declared before its slots because each slot's constructor takes the group, and objects at this
// scope are initialised in order of declaration.
StatementGroup accordStatements;
StatementSlot accordSlot(accordStatements);
StatementSlot searchSlot(accordStatements);
StatementSlot fragrancesSlot(accordStatements);
StatementSlot byNameSlot(accordStatements);

StatementGroup linkStatements;
StatementSlot linkSlot(linkStatements);
StatementSlot forFragranceSlot(linkStatements);
StatementSlot forAccordSlot(linkStatements);
StatementSlot forTypeSlot(linkStatements);
StatementSlot deleteSlot(linkStatements);

// The accord `accordId`: name, last_modified, note_consolidated_id from `position` on.
Accord accordFrom(qint64 accordId, sqlite3_stmt* row, int position)
{
    Accord accord;
    accord.accordId = accordId;
    // Must run before textShown(), which takes the English name read here as an argument; the
    // result then replaces it.
    readScentDetails(accord, row, position);
    // The table has only the English name; every other language comes from the side table.
    accord.name = textShown(std::nullopt, accord.name, "accord", "name", accordId, currentUserLanguage());
    return accord;
}

// id, name, last_modified, note_consolidated_id
Accord createAccord(sqlite3_stmt* row)
{
    // The identifier takes column 0, so the details start at 1; findAccord() does not select it
    // and starts at 0.
    return accordFrom(columnInteger(row, 0), row, 1);
}

// The link of the three identifiers, its details from `position` on.
AccordFragranceLink linkFrom(qint64 fragranceId, qint64 accordId, qint64 accordTypeId, sqlite3_stmt* row, int position)
{
    AccordFragranceLink link;
    link.fragranceId = fragranceId;
    link.accordId = accordId;
    link.accordTypeId = accordTypeId;
    readLinkDetails(link, row, position);
    return link;
}

// fragrance_id, accord_id, accord_type_id, dominant, impressions, last_modified, note_consolidated_id
AccordFragranceLink createLink(sqlite3_stmt* row)
{
    // The three identifiers fill columns 0 to 2, so `dominant` is column 3; find() selects no
    // identifiers and starts at 0.
    return linkFrom(columnInteger(row, 0), columnInteger(row, 1), columnInteger(row, 2), row, 3);
}
} // namespace

AccordManager::AccordManager()
    : DataManager(accordStatements)
{
}

std::optional<Accord> AccordManager::findAccord(qint64 accordId)
{
    return lookup(accordSlot, "select name, last_modified, note_consolidated_id from accord where id = ?",
                  bindIdentifier(accordId), [&](sqlite3_stmt* row) { return accordFrom(accordId, row, 0); });
}

QList<Accord> AccordManager::findAccordsForSearchTerm(const QString& term)
{
    // The term is upper-cased to match upper(name), so "rose" is sought as "ROSE". Both the match
    // and the order use the table's English name, even when createAccord() then shows a
    // translation.
    return collect(searchSlot,
                   "select id, name, last_modified, note_consolidated_id         from accord where upper(name) like ?001 "
                   "order by name",
                   bindText(containing(term.toUpper())), createAccord);
}

QList<Fragrance> AccordManager::findFragrancesForAccord(const Accord& accord)
{
    // Gives one row per link, so a fragrance linked to the accord under two accord types comes
    // back twice. The language is read once, for the whole list.
    return collect(fragrancesSlot,
                   "select f.* from accord_fragrance_link afl,         fragrance f where afl.accord_id = ? and afl.fragrance_id = f.id",
                   bindIdentifier(accord.accordId), FragranceManager::createFragranceIn(currentUserLanguage()));
}

std::optional<Accord> AccordManager::findAccordByName(const QString& name)
{
    // Expects the name as stored in the table; the accord returned may carry a translated name
    // that differs from `name`.
    return lookup(byNameSlot, "select id, name, last_modified, note_consolidated_id         from accord where name = ?",
                  bindText(name), createAccord);
}

AccordFragranceLinkManager::AccordFragranceLinkManager()
    : LinkManager(linkStatements)
{
}

std::optional<AccordFragranceLink> AccordFragranceLinkManager::find(qint64 fragranceId, qint64 accordId, qint64 accordTypeId)
{
    // The identifiers are bound in the order of the question marks: fragrance, accord, accord
    // type. All three are needed to pick out one link, since the same fragrance and accord may be
    // linked under several types.
    return lookup(
        linkSlot,
        "select dominant, impressions, last_modified, note_consolidated_id from accord_fragrance_link where fragrance_id = ? "
        "and accord_id = ? and accord_type_id = ?",
        bindIdentifiers(fragranceId, accordId, accordTypeId),
        [&](sqlite3_stmt* row) { return linkFrom(fragranceId, accordId, accordTypeId, row, 0); });
}

QList<AccordFragranceLink> AccordFragranceLinkManager::findForFragrance(const Fragrance& fragrance)
{
    return collect(forFragranceSlot,
                   "select fragrance_id, accord_id, accord_type_id, dominant, impressions, last_modified, note_consolidated_id "
                   "from accord_fragrance_link where fragrance_id = ?",
                   bindIdentifier(fragrance.fragranceId), createLink);
}

QList<AccordFragranceLink> AccordFragranceLinkManager::findForAccord(const Accord& accord)
{
    return collect(forAccordSlot,
                   "select fragrance_id, accord_id, accord_type_id, dominant, impressions, last_modified, note_consolidated_id "
                   "from accord_fragrance_link where accord_id = ?",
                   bindIdentifier(accord.accordId), createLink);
}

QList<AccordFragranceLink> AccordFragranceLinkManager::findAccordType(const AccordType& accordType)
{
    return collect(forTypeSlot,
                   "select fragrance_id, accord_id, accord_type_id, dominant, impressions, last_modified, note_consolidated_id  "
                   "from accord_fragrance_link where accord_id = ?",
                   bindIdentifier(accordType.accordTypeId), createLink);
}

void AccordFragranceLinkManager::deleteAll()
{
    // Without a where clause this empties the whole link table; the statement does not name the
    // accord or fragrance tables.
    deleteRows(deleteSlot, "delete from accord_fragrance_link");
}

} // namespace olvy
