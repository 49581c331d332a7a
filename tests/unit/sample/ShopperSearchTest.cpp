// What a shopper types into the three searches finds what they expect in the bundled sample
// catalogue, in any case and with or without accents, and plain ASCII terms find exactly what
// a byte-wise LIKE on the search texts finds.

#include "data/BrandManager.h"
#include "data/DatabaseHelper.h"
#include "data/FragranceManager.h"
#include "data/NoteConsolidatedManager.h"
#include "data/SuggestionManager.h"
#include "data/UserLanguage.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace olvy;

namespace {

const QString kCataloguePath = QStringLiteral(OLVY_BUILT_BUNDLE_DIR "/perfume_database.sqlite");

enum class Search { Name, Brand, Scent };

class ShopperSearch : public ::testing::Test {
public:
    // The three managers are fixture members, so they are constructed before SetUp points the
    // shared helper at the sample file. They must therefore not be queried until the test body
    // runs. Opening read-only keeps a test from altering the built bundle.
    void SetUp() override { DatabaseHelper::sharedInstance().useFileReadOnly(kCataloguePath); }
    void TearDown() override
    {
        // Both calls undo process-wide state. Without them the next test would inherit an open
        // sample database and the language of the last search made here.
        DatabaseHelper::sharedInstance().closeDatabase();
        setUserLanguageSource({});
    }

    // The names the search screen would list, in order.
    QStringList names(Search search, const QString& term, const QString& language)
    {
        // The lambda holds its own copy of `language` because it stays installed after this method
        // returns, until the next call or TearDown replaces it. A captured reference would dangle
        // by then.
        setUserLanguageSource([language] { return language; });
        QStringList shown;
        switch (search) {
        case Search::Name:
            for (const Fragrance& fragrance : fragrances.findFragrancesForSearchTerm(term, language))
                shown.append(*fragrance.name);
            break;
        case Search::Brand:
            for (const Brand& brand : brands.findBrandsForSearchTerm(term, language))
                shown.append(brand.brandName.value_or(QString()));
            break;
        case Search::Scent:
            for (const NoteConsolidated& note : notes.findNotesConsolidatedForSearchTerm(term, language))
                shown.append(note.name.value_or(QString()));
            break;
        }
        return shown;
    }

    // The first column of `sql` with `pattern` bound, straight from SQLite.
    static QStringList column(const char* sql, const QString& pattern)
    {
        // This is the helper's own connection, borrowed for one query, so that the reference rows
        // and the managers' results come from the same file. It is not closed here.
        sqlite3* db = DatabaseHelper::sharedInstance().database();
        sqlite3_stmt* statement = nullptr;
        // EXPECT is used because ASSERT macros return without a value and cannot stand in a
        // function that returns a list.
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        const QByteArray utf8 = pattern.toUtf8();
        // SQLITE_STATIC tells SQLite not to copy the bytes, so the buffer has to outlive the
        // statement. That is why the UTF-8 form is a named local rather than a temporary.
        sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        QStringList values;
        while (sqlite3_step(statement) == SQLITE_ROW)
            values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
        return values;
    }

    FragranceManager fragrances;
    BrandManager brands;
    NoteConsolidatedManager notes;
};

TEST_F(ShopperSearch, FindsNamesInAnyCaseWithOrWithoutAccents)
{
    struct Case { Search search; const char* language; const char* term; QStringList expected; };
    // The lists are compared whole and in order, so an extra hit fails as surely as a missing one.
    // The language decides which name is shown, not which names are matched by a fragrance search:
    // "PARASOL PÊCHE" typed in English matches a French name and comes back as "Peach Parasol".
    const std::vector<Case> cases = {
        {Search::Name, "fr", "lune", {"Lune de gardénia", "Lune de guimauve"}},
        {Search::Name, "fr", "cuir", {"Bibliothèque de cuir", "Cuir cognac", "Cuir noir", "Selle de cuir"}},
        {Search::Name, "fr", "gardénia", {"Gardénia étoilé", "Lune de gardénia"}},
        {Search::Name, "nl", "perzik", {"Perzikparasol"}},
        {Search::Name, "de", "Vanille", {"Dark Vanilla Wood", "Vanilla Letters"}}, // in the French and Dutch names
        {Search::Name, "en", "PARASOL PÊCHE", {"Peach Parasol"}},
        {Search::Scent, "fr", "néroli", {"Néroli"}},
        {Search::Scent, "fr", "neroli", {"Néroli"}},
        {Search::Scent, "fr", "NÉROLI", {"Néroli"}},
        {Search::Scent, "fr", "pêche", {"Pêche"}},
        {Search::Scent, "fr", "tubereuse", {"Tubéreuse"}},
        {Search::Scent, "nl", "VANILLE", {"Vanille"}},
        {Search::Scent, "de", "Vanille", {"Vanille"}},
        {Search::Scent, "de", "Vanilla", {}}, // German searches the German names
        {Search::Brand, "fr", "calvene", {"Calvène", "Calvène Homme", "Calvène Rive"}},
        {Search::Brand, "en", "SÉRAC", {"Sérac"}},
        {Search::Brand, "nl", "cedre & soie", {"Cèdre & Soie"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(c.search, QString::fromUtf8(c.term), QString::fromLatin1(c.language)), c.expected)
            << c.language << " " << c.term;
    }
}

TEST_F(ShopperSearch, GermanShoppersFindScentsByTheirGermanNamesAndAreOfferedThem)
{
    struct Case {
        Search search;
        const char* term;
        QStringList expected;
    };
    // Matches may start inside a word: "Rose" also finds "Pfingstrose" and "Seerose". "WEISSER"
    // finding "Weißer Moschus" shows that ß is treated as SS when terms and names are compared.
    const std::vector<Case> cases = {
        {Search::Scent, "vanille", {"Vanille"}},
        {Search::Scent, "zitrone", {"Zitrone", "Zitronengras"}},
        {Search::Scent, "moschus", {"Moschus", "Weißer Moschus"}},
        {Search::Scent, "sandelholz", {"Sandelholz"}},
        {Search::Scent, "Rose", {"Damaszener Rose", "Pfingstrose", "Rose", "Seerose", "Tuberose"}},
        {Search::Scent, "WEISSER", {"Weißer Moschus"}},
        {Search::Scent, "zi", {"Zimt", "Zitrone", "Zitronengras"}}, // too short for the index
        {Search::Scent, "Gischt", {}}, // a word of a German story: stories are not searched
        {Search::Name, "Gischt", {}},
        {Search::Name, "Vanille", {"Dark Vanilla Wood", "Vanilla Letters"}}, // fragrance names stay as they are
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.search, QString::fromUtf8(c.term), QStringLiteral("de")), c.expected) << c.term;

    SuggestionManager suggestions;
    // The term lacks one l and is no part of any scent name expected here. The same misspelling
    // gives "Vanille" with German and "Vanilla" with English, so the language argument selects the
    // vocabulary.
    EXPECT_EQ(suggestions.suggestionsForSearchTerm(QStringLiteral("vanile"), SuggestionManager::Vocabulary::ScentNames,
                  QStringLiteral("de")),
        QStringList{QStringLiteral("Vanille")});
    EXPECT_EQ(suggestions.suggestionsForSearchTerm(QStringLiteral("moshus"), SuggestionManager::Vocabulary::ScentNames,
                  QStringLiteral("de")),
        (QStringList{QStringLiteral("Moschus"), QStringLiteral("Weißer Moschus")}));
    EXPECT_EQ(suggestions.suggestionsForSearchTerm(QStringLiteral("vanile"), SuggestionManager::Vocabulary::ScentNames,
                  QStringLiteral("en")),
        QStringList{QStringLiteral("Vanilla")});
}

TEST_F(ShopperSearch, PlainAsciiTermsFindWhatAByteWiseLikeFinds)
{
    // The statements as they were before the folding, against which plain ASCII terms must not change.
    struct Case { Search search; const char* before; };
    // Fragrances and brands have a stored search text to compare with, while the scent statement
    // capitalises the name itself. SQLite's built-in upper() changes ASCII letters only, which is
    // enough for the plain terms below.
    const std::vector<Case> cases = {
        {Search::Name, "select name from fragrance where eng_search like ?1 order by name"},
        {Search::Brand, "select name from brand where eng_search like ?1 order by name"},
        {Search::Scent, "select name from note_consolidated where upper(name) like ?1 order by name"},
    };
    for (const Case& c : cases) {
        // The empty term becomes "%%", which matches all non-null texts. The terms "ar_" and "o%e"
        // hold LIKE wildcards that keep their meaning: "%O%E%" matches "ROSE" through the O and
        // the later E, and "%AR_%" needs one more character after AR.
        for (const QString& term : {QString(), QStringLiteral("a"), QStringLiteral("ro"), QStringLiteral("ROSE"), QStringLiteral("ar_"),
                                    QStringLiteral("o%e"), QStringLiteral("Moon"), QStringLiteral("wood")}) {
            // The reference pattern is capitalised here because the search texts hold capitals,
            // whereas names() receives the term as typed and leaves the conversion to the
            // managers. Both sides are ordered by name, so the order is compared too.
            EXPECT_EQ(names(c.search, term, QStringLiteral("en")), column(c.before, QLatin1Char('%') + term.toUpper() + QLatin1Char('%')))
                << c.before << " " << term.toStdString();
        }
    }
}

} // namespace
