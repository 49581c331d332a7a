#pragma once

#include "data/DataManager.h"
#include "data/Fragrance.h"

#include <QList>

#include <optional>

struct sqlite3_stmt;

namespace olvy {

class Family;
class Brand;
class Note;
class FragranceStyle;

// Every question whose answer is one fragrance or a list of them. Lists a customer browses hold
// stocked fragrances only; lookups by identifier, term and product code return unstocked ones too.
class FragranceManager final : public DataManager {
public:
    FragranceManager();

    std::optional<Fragrance> findFragrance(qint64 fragranceId, const QString& language);
    QList<Fragrance> findFragrancesForFamily(const Family& family, const QString& language);
    QList<Fragrance> findFragrancesForBrand(const Brand& brand, const QString& language);
    QList<Fragrance> findFragrancesForNote(const Note& note, const QString& language);
    QList<Fragrance> findFragrancesForFragranceStyle(const FragranceStyle& style, const QString& language);
    // Fragrances whose search text contains `term`, regardless of case and accents ("%" and "_"
    // act as wildcards), ordered by the names shown in `language`; rows without any display name
    // are left out.
    QList<Fragrance> findFragrancesForSearchTerm(const QString& term, const QString& language);
    // The first rows of findFragrancesForSearchTerm, at most `count` of them, found at once:
    // among the first 2000 fragrances in name order, or, when fewer match there, among the search
    // index's candidates for a term it narrows. Fewer, even none, for a term too short for the
    // index and rarer there; none when the catalogue has no name-order indexes (SearchIndex).
    QList<Fragrance> findFirstFragrancesForSearchTerm(const QString& term, const QString& language, int count);
    QList<Fragrance> allFragrancesForLanguage(const QString& language);
    // The stocked fragrances with only their identifier and picture names filled: what the
    // picture scan needs, without carrying the texts of every row.
    QList<Fragrance> stockedFragrancePictures();
    // Fragrances whose product code starts with `code`, ordered by English name.
    QList<Fragrance> findFragrancesForEpos(const QString& code, const QString& language);

    // The fragrance of the statement's current row, whose columns are the fragrance table's in
    // stored order; the statement is neither stepped nor reset.
    static Fragrance createFragrance(sqlite3_stmt* statement, const QString& language);
    // createFragrance in `language` as the row mapping of a query, with the name the side table
    // of further languages gives where the row's own columns have none in `language`.
    static auto createFragranceIn(QString language)
    {
        const bool sideNames = hasSideNames(language);
        return [language = std::move(language), sideNames](sqlite3_stmt* row) {
            Fragrance fragrance = createFragrance(row, language);
            if (sideNames)
                takeSideName(fragrance, row, language);
            return fragrance;
        };
    }

    // The language the term search was last asked in; none before the first search.
    const std::optional<QString>& searchLanguage() const { return m_searchLanguage; }

private:
    // Whether the catalogue's side table names any fragrance in `language`.
    static bool hasSideNames(const QString& language);
    static void takeSideName(Fragrance& fragrance, sqlite3_stmt* row, const QString& language);

    std::optional<QString> m_searchLanguage;
};

} // namespace olvy
