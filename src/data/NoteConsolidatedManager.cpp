/*
 * Finds consolidated notes by identifier, search term or fragrance, and the fragrances that
 * contain a given note. Queries run through file-level statement slots shared by all instances,
 * and noteFrom turns each note row into a record in the language asked for. The term search picks
 * its column by the current user language, separately from the language of the results. Fragrance
 * rows are mapped by FragranceManager, then made unique and sorted here.
 */
#include "NoteConsolidatedManager.h"

#include "data/Columns.h"
#include "data/FragranceManager.h"
#include "data/UserLanguage.h"
#include "platform/foundation/SystemLog.h"

#include <QMap>

namespace olvy {

namespace {
// Stays above the slots, which are constructed from it: objects in one source file are initialised
// in the order they are defined.
StatementGroup statements;
StatementSlot noteSlot(statements);
StatementSlot searchSlot(statements);
StatementSlot fragrancesSlot(statements);
StatementSlot forFragranceSlot(statements);

// The plain and the index-narrowed search differ in their SQL, so each has a slot of its own.
StatementSlot indexedSearchSlot(statements);

// The search on the name column `column`, plainly and narrowed by that column of the search index.
#define OLVY_NOTE_SEARCH(column)                                                                                              \
    TermSearch{&searchSlot,                                                                                                   \
               "select id, name, fr_name, nl_name from note_consolidated where fold(" column ") like ?001 order by " column,  \
               &indexedSearchSlot,                                                                                            \
               "select id, name, fr_name, nl_name from note_consolidated where rowid in (select rowid from "                  \
               "note_consolidated_search where note_consolidated_search match ?002) and fold(" column ") like ?001 "          \
               "order by " column,                                                                                            \
               column}

// The search on the names of `language`.
TermSearch termSearch(const QString& language)
{
    if (language == QLatin1String("fr"))
        return OLVY_NOTE_SEARCH("fr_name");
    if (language == QLatin1String("nl"))
        return OLVY_NOTE_SEARCH("nl_name");
    // Any language other than French and Dutch searches the name column.
    return OLVY_NOTE_SEARCH("name");
}

// The note `noteConsolidatedId`: name, fr_name, nl_name from `position` on.
NoteConsolidated noteFrom(qint64 noteConsolidatedId, sqlite3_stmt* row, int position, const QString& language)
{
    // lastModifiedOn stays unset, because it is not among the columns read here.
    NoteConsolidated note;
    note.noteConsolidatedId = noteConsolidatedId;
    note.safeName = columnText(row, position);
    note.name = textForLanguage(language, note.safeName, columnText(row, position + 1), columnText(row, position + 2));
    return note;
}

// id, name, fr_name, nl_name
auto noteIn(const QString& language)
{
    // The language is captured by value, since the lambda outlives the reference passed in. The
    // identifier is column 0, so the three names start at 1.
    return [language](sqlite3_stmt* row) { return noteFrom(columnInteger(row, 0), row, 1, language); };
}
} // namespace

NoteConsolidatedManager::NoteConsolidatedManager()
    : DataManager(statements)
{
}

std::optional<NoteConsolidated> NoteConsolidatedManager::findNoteConsolidated(qint64 noteConsolidatedId, const QString& language)
{
    // The identifier is not selected, as the caller already has it, so the names start at column 0
    // instead of 1.
    return lookup(noteSlot, "select name, fr_name, nl_name from note_consolidated where id = ?", bindIdentifier(noteConsolidatedId),
                  [&](sqlite3_stmt* row) { return noteFrom(noteConsolidatedId, row, 0, language); });
}

QList<NoteConsolidated> NoteConsolidatedManager::findNotesConsolidatedForSearchTerm(const QString& term, const QString& language)
{
    // The match and order follow the user language; the slot prepares again whenever it holds
    // the query of another language, so a language chosen on the intro screen takes effect at once.
    m_searchLanguage = currentUserLanguage();
    // The user language decides which column is matched and sorted, while the language argument
    // only decides which name each result shows. If the two differ, the list can look unsorted.
    return collectSearch(termSearch(*m_searchLanguage), searchPattern(term), noteIn(language));
}

QList<Fragrance> NoteConsolidatedManager::findFragrancesForNoteConsolidated(const NoteConsolidated& noteConsolidated,
                                                                            const QString& language)
{
    // Keyed by identifier, so a fragrance linked to the note more than once appears only once in
    // the result.
    QMap<qint64, Fragrance> byIdentifier;
    {
        // Only f.* is selected because createFragrance reads by position and expects the fragrance
        // table's columns from 0 on. Nothing filters on stocked, so unstocked fragrances are
        // included.
        StatementRun run(fragrancesSlot,
                         "select f.* from note_consolidated_fragrance_link afl, fragrance f where afl.note_consolidated_id = ? "
                         "and afl.fragrance_id = f.id");
        run.bind(1, noteConsolidated.noteConsolidatedId);
        while (run.step()) {
            Fragrance fragrance = FragranceManager::createFragrance(run.statement(), language);
            // A fragrance can lack a display name, hence the placeholder for the log line.
            SystemLog::write(QStringLiteral("adding 1 %1, %2")
                                 .arg(fragrance.name.value_or(QStringLiteral("(null)")), QString::number(fragrance.fragranceId)));
            byIdentifier.insert(fragrance.fragranceId, fragrance);
        }
    }
    // Ordered by name so that the list is the same on every visit.
    QList<Fragrance> fragrances = byIdentifier.values();
    // The map hands over its values by ascending identifier and the sort is stable, so fragrances
    // 12 and 40 with the same name always come out as 12, then 40.
    sortByNameIgnoringCase(fragrances);
    return fragrances;
}

QList<NoteConsolidated> NoteConsolidatedManager::findNotesConsolidatedForFragrance(const Fragrance& fragrance, const QString& language)
{
    // noteIn reads the first four columns, so nc.* works only while the table stores id, name,
    // fr_name and nl_name first and in that order. Unlike the fragrance list above, duplicate
    // links are not merged and no order is set.
    return collect(forFragranceSlot,
                   "select nc.* from note_consolidated nc, note_consolidated_fragrance_link ncfl where ncfl.fragrance_id = ? "
                   "and nc.id = ncfl.note_consolidated_id",
                   bindIdentifier(fragrance.fragranceId), noteIn(language));
}

} // namespace olvy
