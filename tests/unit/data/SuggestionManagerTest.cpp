/*
 * Checks which names are offered for a mistyped search term, in two layers. The first test
 * measures the slips between a pattern and a text directly, with no database. The fixture then
 * puts a small catalogue in place and asks one SuggestionManager for names, where the vocabulary,
 * the language, the term's length and the slips decide the answer. The last test swaps the
 * catalogue beneath that same manager, so names kept from the old one would show.
 */
#include "data/ApproximateMatch.h"
#include "data/SuggestionManager.h"

#include "CatalogueFixture.h"

using namespace olvy;

namespace {

using Vocabulary = SuggestionManager::Vocabulary;

TEST(ApproximateMatch, CountsTheSlipsToTheClosestRunOfTheText)
{
    struct Case { const char* pattern; const char* text; int distance; };
    // Text outside the closest run costs nothing, so VANILLE is 0 from LETTRES DE VANILLE. A
    // pattern letter without a partner costs one, which makes the empty text 4 away from ROSE.
    const std::vector<Case> cases = {
        {"VANILLE", "LETTRES DE VANILLE", 0},
        {"VANILE", "VANILLE", 1},       // a letter left out
        {"VANILLE", "VANILLA", 1},      // one changed
        {"MIREVELE", "MIREVELLE", 1},
        {"GARDENAI", "LUNE DE GARDENIA", 1},  // "GARDENI" with one letter more
        {"ROSE", "AMBER", 3},          // the "E" alone
        {"ROSE", "", 4},
        {"ÉTÉ", "L'ÉTÉ", 0},           // beyond ASCII
    };
    for (const Case& c : cases) {
        const ApproximateMatch match(QString::fromUtf8(c.pattern));
        // The pointer passed below is valid only while this string lives unchanged, hence a named
        // local; the length counts UTF-16 units, not UTF-8 bytes.
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(match.distanceIn(reinterpret_cast<const char16_t*>(text.utf16()), text.size()), c.distance)
            << c.pattern << " in " << c.text;
    }
    // Long patterns are measured by their first 64 characters.
    const QString longPattern(80, QLatin1Char('A'));
    // Measured whole, 80 letters against 64 would leave at least 16 slips; 0 shows that the last
    // 16 do not count.
    const QString text(64, QLatin1Char('A'));
    EXPECT_EQ(ApproximateMatch(longPattern).distanceIn(reinterpret_cast<const char16_t*>(text.utf16()), text.size()), 0);
}

// The nulls matter: fragrance 3 falls back to its English name in French, while scent 3 offers
// nothing in Dutch. The one-letter eng_search values resemble none of the terms, so they cannot be
// what matched.
const QString kCatalogue = QStringLiteral(R"(
insert into fragrance (id, name, fr_name, nl_name, eng_search) values
  (1, 'Gardenia Moon', 'Lune de gardénia', 'Gardeniamaan', 'X'),
  (2, 'Vanilla Letters', 'Lettres de vanille', null, 'Y'),
  (3, 'Rose Garden', null, 'Rozentuin', 'Z');
insert into brand (id, name) values (1, 'Mirevelle'), (2, 'Mirevelle Atelier'), (3, 'Mireval'), (4, 'Calvène'), (5, 'Orlanthe');
insert into note_consolidated (id, name, fr_name, nl_name) values
  (1, 'Vanilla', 'Vanille', 'Vanille'), (2, 'Tuberose', 'Tubéreuse', 'Tuberoos'), (3, 'Neroli', 'Néroli', null);
)");

class SuggestionManagerTest : public test::CatalogueTest {
public:
    void SetUp() override { useCatalogue(kCatalogue); }
    SuggestionManager suggestions;
};

TEST_F(SuggestionManagerTest, OffersUpToThreeCloseNamesOfTheLanguageBestFirst)
{
    struct Case { Vocabulary vocabulary; const char* language; const char* term; QStringList expected; };
    // Two slips do not always rule a name out: "rozentiun" is two from Rozentuin and still finds
    // it, while Mireval, two from "mirevele", stays out beside names only one slip away.
    const std::vector<Case> cases = {
        {Vocabulary::BrandNames, "en", "mirevele", {"Mirevelle", "Mirevelle Atelier"}},  // Mireval: two slips
        {Vocabulary::BrandNames, "fr", "calvene", {"Calvène"}},
        {Vocabulary::ScentNames, "fr", "vanile", {"Vanille"}},
        {Vocabulary::ScentNames, "de", "Vanille", {"Vanilla"}},    // German shows the English names
        {Vocabulary::ScentNames, "nl", "neroli", {}},              // no Dutch name
        {Vocabulary::ScentNames, "fr", "tubreuse", {"Tubéreuse"}},
        {Vocabulary::FragranceNames, "fr", "gardenai", {"Lune de gardénia"}},  // Rose Garden: two slips
        {Vocabulary::FragranceNames, "fr", "rose garten", {"Rose Garden"}},  // no French name: the English one
        {Vocabulary::FragranceNames, "nl", "rozentiun", {"Rozentuin"}},
        {Vocabulary::FragranceNames, "en", "vanila", {"Vanilla Letters"}},
        {Vocabulary::BrandNames, "en", "mire", {"Mireval", "Mirevelle", "Mirevelle Atelier"}},  // exact run, shortest first
        {Vocabulary::BrandNames, "en", "mxre", {"Mireval", "Mirevelle", "Mirevelle Atelier"}},  // four letters: one slip
        {Vocabulary::BrandNames, "en", "mxxe", {}},                                            // two slips are too many
        {Vocabulary::BrandNames, "en", "mir", {}},                                             // three letters: none
        {Vocabulary::BrandNames, "en", "mire%", {}},                                           // wildcards: none
        {Vocabulary::BrandNames, "en", "zzzzzz", {}},
    };
    for (const Case& c : cases) {
        // List equality includes the order, so this also checks the ranking: Mireval has
        // identifier 3 but comes first for "mire", being the shortest.
        EXPECT_EQ(suggestions.suggestionsForSearchTerm(QString::fromUtf8(c.term), c.vocabulary, QString::fromLatin1(c.language)),
                  c.expected)
            << c.language << " " << c.term;
    }
}

TEST_F(SuggestionManagerTest, AReplacedCatalogueGivesItsOwnNames)
{
    // Asking before the swap gives the manager a chance to keep the old names; without this the
    // second question would prove nothing.
    EXPECT_EQ(suggestions.suggestionsForSearchTerm(QStringLiteral("orlante"), Vocabulary::BrandNames, QStringLiteral("en")),
              QStringList{"Orlanthe"});
    // Orlando Vert is two slips from "orlante" (T to D, E to O), Orlanthe only one, so a leftover
    // old name would be the closer match.
    replaceCatalogue(QStringLiteral("insert into brand (id, name) values (1, 'Orlando Vert');"));
    EXPECT_EQ(suggestions.suggestionsForSearchTerm(QStringLiteral("orlante"), Vocabulary::BrandNames, QStringLiteral("en")),
              QStringList{"Orlando Vert"});
}

} // namespace
