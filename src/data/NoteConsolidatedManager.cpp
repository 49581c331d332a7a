#include "NoteConsolidatedManager.h"

#include "data/Columns.h"
#include "data/FragranceManager.h"
#include "data/LocalizedText.h"
#include "data/UserLanguage.h"
#include "platform/foundation/SystemLog.h"

#include <QMap>

#include <sqlite3.h>

namespace olvy {

namespace {
// Stays above the slots, which are constructed from it: objects in one source file are initialised
// in the order they are defined.
StatementGroup statements;
StatementSlot noteSlot(statements);
StatementSlot searchSlot(statements);
StatementSlot fragrancesSlot(statements);
StatementSlot forFragranceSlot(statements);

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

// The search on the names of the side table's language ?003 (where a note has none there, its
// English name), ordered by them; the index offers the notes whose English name or any of whose
// side-table names (localized_text_search) can match.
#define OLVY_SIDE_NAME " coalesce(lt.text, nc.name) "
#define OLVY_SIDE_NOTES                                                                                                       \
    "select nc.id, nc.name, nc.fr_name, nc.nl_name from note_consolidated nc left join localized_text lt on lt.table_name = " \
    "'note_consolidated' and lt.column_name = 'name' and lt.language = ?003 and lt.row_id = cast(nc.id as text) where "
const TermSearch kSideTextSearch{&searchSlot, OLVY_SIDE_NOTES "fold(" OLVY_SIDE_NAME ") like ?001 order by" OLVY_SIDE_NAME,
    &indexedSearchSlot,
    OLVY_SIDE_NOTES "(nc.rowid in (select rowid from note_consolidated_search where "
                    "note_consolidated_search match ?002) or lt.rowid in (select rowid from "
                    "localized_text_search where localized_text_search match ?004)) and fold(" OLVY_SIDE_NAME ") like ?001 order by" OLVY_SIDE_NAME,
    "name"};
#undef OLVY_SIDE_NOTES
#undef OLVY_SIDE_NAME

// Whether the scent search in `language` goes by the side table's names: French and Dutch
// always go by the table's own columns.
bool searchesSideTexts(const QString& language)
{
    return language != QLatin1String("fr") && language != QLatin1String("nl")
        && DatabaseHelper::sharedInstance().hasLocalizedTexts("note_consolidated", "name", language);
}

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
    NoteConsolidated note;
    note.noteConsolidatedId = noteConsolidatedId;
    note.safeName = columnText(row, position);
    const OptionalText french = columnText(row, position + 1);
    const OptionalText dutch = columnText(row, position + 2);
    note.name = textShown(ownColumnText(language, french, dutch), textForLanguage(language, note.safeName, french, dutch),
        "note_consolidated", "name", noteConsolidatedId, language);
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
    const QString pattern = searchPattern(term);
    if (searchesSideTexts(*m_searchLanguage)) {
        const std::optional<QString> anyColumn = SearchIndex::matchExpression(pattern);
        return collectSearch(kSideTextSearch, pattern, noteIn(language), [&](StatementRun& run) {
            run.bind(3, *m_searchLanguage);
            // Only the indexed statement has ?004; it runs only when the pattern has trigrams.
            if (anyColumn && run.isPrepared() && sqlite3_bind_parameter_count(run.statement()) >= 4)
                run.bind(4, *anyColumn);
        });
    }
    return collectSearch(termSearch(*m_searchLanguage), pattern, noteIn(language));
}

QList<Fragrance> NoteConsolidatedManager::findFragrancesForNoteConsolidated(const NoteConsolidated& noteConsolidated,
                                                                            const QString& language)
{
    QMap<qint64, Fragrance> byIdentifier;
    {
        StatementRun run(fragrancesSlot,
                         "select f.* from note_consolidated_fragrance_link afl, fragrance f where afl.note_consolidated_id = ? "
                         "and afl.fragrance_id = f.id");
        run.bind(1, noteConsolidated.noteConsolidatedId);
        const auto createFragrance = FragranceManager::createFragranceIn(language);
        while (run.step()) {
            Fragrance fragrance = createFragrance(run.statement());
            SystemLog::write(QStringLiteral("adding 1 %1, %2")
                                 .arg(fragrance.name.value_or(QStringLiteral("(null)")), QString::number(fragrance.fragranceId)));
            byIdentifier.insert(fragrance.fragranceId, fragrance);
        }
    }
    // Ordered by name so that the list is the same on every visit.
    QList<Fragrance> fragrances = byIdentifier.values();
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
