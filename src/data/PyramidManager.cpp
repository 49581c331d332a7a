/*
 * Reads pyramid entries, the fragrances that have them and the links between the two, and can
 * empty the link table. Each query has its own statement slot, and a row mapping turns the columns
 * into a record by position, so a select list and its mapping must change together. An entry found
 * by identifier takes its name from the consolidated note; one found by term or exact name starts
 * from the pyramid table's own name. Both then pass through textShown, which may put a side-table
 * text in its place.
 */
#include "PyramidManager.h"

#include "data/Columns.h"
#include "data/FragranceManager.h"
#include "data/LocalizedText.h"
#include "data/UserLanguage.h"

namespace olvy {

namespace {
// The group is declared before its slots because each slot is constructed with it; objects of one
// source file are initialised in order of declaration.
StatementGroup pyramidStatements;
StatementSlot pyramidSlot(pyramidStatements);
StatementSlot fragrancesSlot(pyramidStatements);
StatementSlot searchSlot(pyramidStatements);
StatementSlot byNameSlot(pyramidStatements);

// A group apart from the one above, so that each manager hands its base class only its own
// statements.
StatementGroup linkStatements;
StatementSlot forFragranceSlot(linkStatements);
StatementSlot forPyramidSlot(linkStatements);
StatementSlot forTypeSlot(linkStatements);
StatementSlot deleteSlot(linkStatements);

// id, name, last_modified, note_consolidated_id: the pyramid table's own name.
Pyramid createPyramid(sqlite3_stmt* row)
{
    Pyramid pyramid;
    pyramid.pyramidId = columnInteger(row, 0);
    // Must run before the name is chosen below, which uses the name read here as its fallback.
    readScentDetails(pyramid, row, 1);
    // The pyramid table has a single name column tied to no language, so no own text is passed:
    // the side table's text wins, and the stored name shows where there is none.
    pyramid.name = textShown(std::nullopt, pyramid.name, "pyramid", "name", pyramid.pyramidId, currentUserLanguage());
    return pyramid;
}

// The link of the three identifiers; dominant, impressions, last_modified and
// note_consolidated_id are columns 2 to 5 of every link query.
PyramidFragranceLink linkFrom(qint64 fragranceId, qint64 pyramidId, qint64 pyramidTypeId, sqlite3_stmt* row)
{
    PyramidFragranceLink link;
    link.fragranceId = fragranceId;
    link.pyramidId = pyramidId;
    link.pyramidTypeId = pyramidTypeId;
    // Columns 0 and 1 differ from query to query, so the callers read them and pass the
    // identifiers in; only the columns from 2 on are common to all.
    readLinkDetails(link, row, 2);
    return link;
}
} // namespace

PyramidManager::PyramidManager()
    : DataManager(pyramidStatements)
{
}

std::optional<Pyramid> PyramidManager::findPyramid(qint64 pyramidId)
{
    const QString language = currentUserLanguage();
    // The inner join yields no row when the entry's consolidated note is missing, so the result is
    // then none even though the entry exists.
    return lookup(pyramidSlot,
                  "select note_consolidated.name, note_consolidated.fr_name, note_consolidated.nl_name, pyramid.last_modified, "
                  "pyramid.note_consolidated_id from pyramid INNER JOIN note_consolidated ON pyramid.note_consolidated_id = "
                  "note_consolidated.id where pyramid.id = ?",
                  bindIdentifier(pyramidId), [&](sqlite3_stmt* row) {
                      Pyramid pyramid;
                      pyramid.pyramidId = pyramidId;
                      const OptionalText french = columnText(row, 1);
                      const OptionalText dutch = columnText(row, 2);
                      // The side table is searched under the pyramid entry's own table and
                      // identifier, not the note's. In "fr" a present fr_name is taken at once; in
                      // "de" the side text of the pyramid row comes first, then what
                      // textForLanguage picks from the note's names.
                      pyramid.name = textShown(ownColumnText(language, french, dutch),
                          textForLanguage(language, columnText(row, 0), french, dutch), "pyramid", "name",
                          pyramidId, language);
                      pyramid.lastModifiedOn = columnDate(row, 3);
                      pyramid.noteConsolidatedId = columnInteger(row, 4);
                      return pyramid;
                  });
}

QList<Fragrance> PyramidManager::findFragrancesForPyramid(const Pyramid& pyramid)
{
    // Selects f.* because createFragrance expects the fragrance table's columns in stored order.
    // Nothing merges duplicates: a fragrance linked to the entry by two rows appears twice.
    return collect(fragrancesSlot,
                   "select f.* from fragrance f, pyramid p, pyramid_fragrance_link pfl where p.id = ? and pfl.pyramid_id = p.id "
                   "and pfl.fragrance_id = f.id and f.stocked = 1",
                   bindIdentifier(pyramid.pyramidId), FragranceManager::createFragranceIn(currentUserLanguage()));
}

QList<Pyramid> PyramidManager::findPyramidsForSearchTerm(const QString& term)
{
    // Both sides are upper-cased before comparing. The match is on the stored name while
    // createPyramid may show a side-table text, so a result's visible name need not contain the
    // term.
    return collect(searchSlot, "select id, name, last_modified, note_consolidated_id from pyramid where upper(name) like ?001",
                   bindText(containing(term.toUpper())), createPyramid);
}

std::optional<Pyramid> PyramidManager::findPyramidByName(const QString& name)
{
    // Compares with the stored name, so a translated name taken from a displayed entry may find
    // nothing.
    return lookup(byNameSlot, "select id, name, last_modified, note_consolidated_id from pyramid where name = ?", bindText(name),
                  createPyramid);
}

PyramidFragranceLinkManager::PyramidFragranceLinkManager()
    : LinkManager(linkStatements)
{
}

QList<PyramidFragranceLink> PyramidFragranceLinkManager::findForFragrance(const Fragrance& fragrance)
{
    return collect(forFragranceSlot,
                   "select pyramid_id, pyramid_type_id, dominant, impressions, last_modified, note_consolidated_id from "
                   "pyramid_fragrance_link where fragrance_id = ?",
                   bindIdentifier(fragrance.fragranceId), [&](sqlite3_stmt* row) {
                       // Column 0 is the pyramid entry and column 1 the level; the fragrance comes
                       // from the argument. All three parameters are qint64, so the compiler would
                       // not notice a swapped pair.
                       return linkFrom(fragrance.fragranceId, columnInteger(row, 0), columnInteger(row, 1), row);
                   });
}

QList<PyramidFragranceLink> PyramidFragranceLinkManager::findForPyramid(const Pyramid& pyramid)
{
    return collect(forPyramidSlot,
                   "select fragrance_id, pyramid_type_id, dominant, impressions, last_modified, note_consolidated_id from "
                   "pyramid_fragrance_link where pyramid_id = ?",
                   bindIdentifier(pyramid.pyramidId), [&](sqlite3_stmt* row) {
                       // Here column 0 is the fragrance, and the entry comes from the argument.
                       return linkFrom(columnInteger(row, 0), pyramid.pyramidId, columnInteger(row, 1), row);
                   });
}

QList<PyramidFragranceLink> PyramidFragranceLinkManager::findForPyramidType(const PyramidType& pyramidType)
{
    return collect(forTypeSlot,
                   "select fragrance_id, pyramid_id, dominant, impressions, last_modified, note_consolidated_id from "
                   "pyramid_fragrance_link where pyramid_id = ?",
                   bindIdentifier(pyramidType.pyramidTypeId), [](sqlite3_stmt* row) {
                       // The query reads no type; the link's type stays 0.
                       return linkFrom(columnInteger(row, 0), columnInteger(row, 1), 0, row);
                   });
}

void PyramidFragranceLinkManager::deleteAll()
{
    // Without a condition the statement removes every link; it does not name the pyramid or
    // fragrance tables.
    deleteRows(deleteSlot, "delete from pyramid_fragrance_link");
}

} // namespace olvy
