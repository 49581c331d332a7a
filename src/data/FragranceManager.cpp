#include "FragranceManager.h"

#include "data/Brand.h"
#include "data/Columns.h"
#include "data/FragranceStyle.h"
#include "data/LocalizedText.h"
#include "data/ReferenceRecords.h"

#include <algorithm>

namespace olvy {

namespace {
StatementGroup statements;
StatementSlot fragranceSlot(statements);
StatementSlot familySlot(statements);
StatementSlot brandSlot(statements);
StatementSlot noteSlot(statements);
StatementSlot styleSlot(statements);
StatementSlot searchSlot(statements);
StatementSlot stockedSlot(statements);
StatementSlot eposSlot(statements);
StatementSlot picturesSlot(statements);

StatementSlot indexedSearchSlot(statements);

// The term search ordered by `order`, plainly and narrowed by the search index.
#define OLVY_FRAGRANCE_SEARCH(order)                                                                                            \
    TermSearch{&searchSlot, "select * from fragrance where fold(eng_search) like ?001 order by " order, &indexedSearchSlot,     \
               "select * from fragrance where rowid in (select rowid from fragrance_search where fragrance_search match ?002) " \
               "and fold(eng_search) like ?001 order by " order,                                                                \
               nullptr}

// The term search in the order of the names `language` shows: a fragrance without a French or
// Dutch name is shown, and so sorted, by its English one.
TermSearch termSearch(const QString& language)
{
    if (language == QLatin1String("fr"))
        return OLVY_FRAGRANCE_SEARCH("coalesce(fr_name, name)");
    if (language == QLatin1String("nl"))
        return OLVY_FRAGRANCE_SEARCH("coalesce(nl_name, name)");
    return OLVY_FRAGRANCE_SEARCH("name");
}

// The term search's first ?002 rows, which are the first rows of the whole search: the same
// condition, order (ties by rowid, as the whole search's scan feeds its sorter) and only rows with
// a display name, which the whole search keeps. `walk` goes down the language's name-order index
// `index`, in order, only as far as its first ?003 entries, so that a rare term costs little and
// not a walk of the whole catalogue (then it may find fewer first rows, or none); beyond the
// last of them, an empty blob, which sorts after every text, bounds a catalogue of fewer
// fragrances. `indexed` takes the candidates of a term the search index narrows (?003), wherever
// they are in the order, but sorts them all.
struct FirstRowsSearch {
    const char* walk;
    const char* indexed;
};
// clang-format off
#define OLVY_FRAGRANCE_FIRST_ROWS(index, order)                                                                                 \
    FirstRowsSearch{"select * from fragrance indexed by " index " where " order " is not null and " order " <= coalesce((select " \
                    order " from fragrance indexed by " index " where " order " is not null order by " order                   \
                    " limit 1 offset ?003 - 1), x'') and fold(eng_search) like ?001 order by " order " limit ?002",           \
                    "select * from fragrance not indexed where rowid in (select rowid from fragrance_search where "              \
                    "fragrance_search match ?003) and " order " is not null and fold(eng_search) like ?001 order by " order     \
                    " limit ?002"}
// clang-format on

// How far the first rows' walk of the name order goes: with the search index to turn to next,
// and without it.
constexpr int kWalkBeforeTheIndex = 400;
constexpr int kLongestWalk = 2000;

FirstRowsSearch firstRowsSearch(const QString& language)
{
    if (language == QLatin1String("fr"))
        return OLVY_FRAGRANCE_FIRST_ROWS("fragrance_fr_name_order", "coalesce(fr_name, name)");
    if (language == QLatin1String("nl"))
        return OLVY_FRAGRANCE_FIRST_ROWS("fragrance_nl_name_order", "coalesce(nl_name, name)");
    return OLVY_FRAGRANCE_FIRST_ROWS("fragrance_name_order", "name");
}
// Stable, by the UTF-8 bytes of the names, as SQLite's binary collation compares them.
void sortByShownName(QList<Fragrance>& fragrances)
{
    QList<std::pair<QByteArray, Fragrance>> keyed;
    keyed.reserve(fragrances.size());
    for (Fragrance& fragrance : fragrances)
        keyed.append({fragrance.name->toUtf8(), std::move(fragrance)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    fragrances.clear();
    for (auto& [name, fragrance] : keyed)
        fragrances.append(std::move(fragrance));
}
} // namespace

FragranceManager::FragranceManager()
    : DataManager(statements)
{
}

Fragrance FragranceManager::createFragrance(sqlite3_stmt* statement, const QString& language)
{
    Fragrance fragrance;
    fragrance.fragranceId = columnInteger(statement, 0);
    fragrance.safeName = columnText(statement, 1);
    fragrance.phonetic = columnText(statement, 2);
    fragrance.brandId = columnInteger(statement, 3);
    fragrance.genderId = columnInteger(statement, 4);
    fragrance.familyId = columnInteger(statement, 5);
    fragrance.noteId = columnInteger(statement, 6);
    fragrance.subNoteId = columnText(statement, 7);
    fragrance.salesbites = columnText(statement, 8);
    fragrance.country = columnText(statement, 9);
    fragrance.month = columnInteger(statement, 10);
    fragrance.year = columnInteger(statement, 11);
    fragrance.largeImage = columnText(statement, 12);
    fragrance.mediumImage = columnText(statement, 13);
    fragrance.smallImage = columnText(statement, 14);
    fragrance.engSearch = columnText(statement, 15);
    fragrance.showNotes = columnFlag(statement, 16);
    fragrance.storyId = columnInteger(statement, 17);
    fragrance.lastModifiedOn = columnDate(statement, 18);
    fragrance.stocked = columnFlag(statement, 19);
    fragrance.externalProductId = columnText(statement, 20);
    // The French (21) or Dutch (22) name where the language asks for it and the row has it;
    // unlike the reference records, a fragrance without one keeps its English name.
    const int localised = language == QLatin1String("fr") ? 21 : language == QLatin1String("nl") ? 22 : -1;
    if (localised > 0)
        fragrance.name = columnText(statement, localised);
    if (!fragrance.name)
        fragrance.name = fragrance.safeName;
    return fragrance;
}

bool FragranceManager::hasSideNames(const QString& language)
{
    return DatabaseHelper::sharedInstance().hasLocalizedTexts("fragrance", "name", language);
}

void FragranceManager::takeSideName(Fragrance& fragrance, sqlite3_stmt* row, const QString& language)
{
    // French and Dutch names of the row's own columns are never replaced; a name of the side
    // table stands in for the English one only where those have none.
    const OptionalText own = ownColumnText(language, columnText(row, 21), columnText(row, 22));
    fragrance.name = textShown(own, fragrance.name, "fragrance", "name", fragrance.fragranceId, language);
}

std::optional<Fragrance> FragranceManager::findFragrance(qint64 fragranceId, const QString& language)
{
    return lookup(fragranceSlot, "select * from fragrance where id = ?", bindIdentifier(fragranceId), createFragranceIn(language));
}

QList<Fragrance> FragranceManager::findFragrancesForFamily(const Family& family, const QString& language)
{
    return collect(familySlot, "select * from fragrance where family_id = ? and stocked = 1 order by name",
                   bindIdentifier(family.familyId), createFragranceIn(language));
}

QList<Fragrance> FragranceManager::findFragrancesForBrand(const Brand& brand, const QString& language)
{
    return collect(brandSlot, "select * from fragrance where brand_id = ? and stocked = 1 order by name",
                   bindIdentifier(brand.brandId), createFragranceIn(language));
}

QList<Fragrance> FragranceManager::findFragrancesForNote(const Note& note, const QString& language)
{
    return collect(noteSlot, "select * from fragrance where note_id = ? and stocked = 1 order by name",
                   bindIdentifier(note.noteId), createFragranceIn(language));
}

QList<Fragrance> FragranceManager::findFragrancesForFragranceStyle(const FragranceStyle& style, const QString& language)
{
    return collect(styleSlot,
                   "select f.* from fragrance f, style_recommendation sr where sr.style_id = ? and sr.fragrance_id = f.id "
                   "and f.stocked = 1 order by name",
                   bindIdentifier(style.styleId), createFragranceIn(language));
}

QList<Fragrance> FragranceManager::findFragrancesForSearchTerm(const QString& term, const QString& language)
{
    // The slot re-prepares by itself when it holds another language's query, also one that
    // another instance prepared.
    m_searchLanguage = language;
    QList<Fragrance> fragrances = collectSearch(termSearch(language), searchPattern(term), createFragranceIn(language));
    fragrances.removeIf([](const Fragrance& fragrance) { return !fragrance.name; });
    // Ordered by the names shown, byte-wise as the statement orders: those of the side table
    // take their places among the others.
    if (hasSideNames(language))
        sortByShownName(fragrances);
    return fragrances;
}

QList<Fragrance> FragranceManager::findFirstFragrancesForSearchTerm(const QString& term, const QString& language, int count)
{
    // The name-order indexes know nothing of the side table's names.
    if (count <= 0 || !DatabaseHelper::sharedInstance().hasNameOrders() || hasSideNames(language))
        return {};
    const FirstRowsSearch search = firstRowsSearch(language);
    const QString pattern = searchPattern(term);
    const auto bind = [&](StatementRun& run) {
        run.bind(1, pattern);
        run.bind(2, qint64(count));
    };
    // A term that matches often fills the screen from the start of the order at once, where
    // sorting all the index's candidates would cost more. With those to turn to, the walk looks
    // only as far as such a term needs; without them, as far as a few milliseconds allow.
    const std::optional<QString> match = indexMatch(pattern, nullptr);
    const auto bindWalk = [&](StatementRun& run) {
        bind(run);
        run.bind(3, qint64(match ? kWalkBeforeTheIndex : kLongestWalk));
    };
    QList<Fragrance> first = collectOnce(search.walk, bindWalk, createFragranceIn(language));
    if (!match || first.size() == count)
        return first;
    const auto bindCandidates = [&](StatementRun& run) {
        bind(run);
        run.bind(3, *match);
    };
    QList<Fragrance> candidates = collectOnce(search.indexed, bindCandidates, createFragranceIn(language));
    // Never fewer than the walk found (a statement that fails gives none).
    return candidates.size() > first.size() ? candidates : first;
}

QList<Fragrance> FragranceManager::allFragrancesForLanguage(const QString& language)
{
    return collect(stockedSlot, "select * from fragrance where stocked = 1", noParameters, createFragranceIn(language));
}

QList<Fragrance> FragranceManager::stockedFragrancePictures()
{
    return collect(picturesSlot, "select id, large_image, medium_image, small_image from fragrance where stocked = 1", noParameters,
                   [](sqlite3_stmt* row) {
                       Fragrance fragrance;
                       fragrance.fragranceId = columnInteger(row, 0);
                       fragrance.largeImage = columnText(row, 1);
                       fragrance.mediumImage = columnText(row, 2);
                       fragrance.smallImage = columnText(row, 3);
                       return fragrance;
                   });
}

QList<Fragrance> FragranceManager::findFragrancesForEpos(const QString& code, const QString& language)
{
    return collect(eposSlot, "select * from fragrance where external_product_id like ?001 order by name",
                   bindText(code.toUpper() + QLatin1Char('%')), createFragranceIn(language));
}

} // namespace olvy
