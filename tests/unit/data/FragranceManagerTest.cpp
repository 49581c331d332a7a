/*
 * Tests how FragranceManager maps rows to records, picks names by language, and filters and orders
 * its lists. The fixture writes a small catalogue before each test, and the manager prepares its
 * statements on it at the first query of each kind. Statements are shared by the managers of the
 * class, while the language of the last term search belongs to the instance. Several tests
 * therefore mix languages, instances and replacements, to show that a kept statement is not used
 * where it no longer fits.
 */
#include "data/Brand.h"
#include "data/FragranceManager.h"
#include "data/FragranceStyle.h"
#include "data/ReferenceRecords.h"

#include "CatalogueFixture.h"

using namespace olvy;
using test::namesOf;

namespace {

// Five fragrances of family 3: Dutch-only, French-only, unstocked, nameless in every language;
// and one (21) with a distinct value in every column, so that reading a field from another
// column cannot pass.
const QString kCatalogue = QStringLiteral(R"(
insert into fragrance (id, name, pronunciation, brand_id, gender_id, family_id, note_id, sub_note_id, eng_search,
                       show_notes, story_id, last_modified, stocked, external_product_id, fr_name, nl_name, year, country)
values (1, 'Rose Bleue', 'roz bluh', 10, 1, 3, 7, 'R1', 'ROSE BLEUE', 1, 4, 86400, 1, '4001000000001', 'Rose bleue FR', 'Blauwe roos', 2004, null),
       (2, 'Amber Night', null, 10, 2, 3, 8, null, 'AMBER NIGHT', 0, 0, 0, 1, '4001000000002', null, 'Amber nacht', 2010, 'NL'),
       (3, 'Zeste', null, 11, 3, 3, 7, null, 'ZESTE ROSE', 0, 0, 0, 0, '5001', 'Alpha zeste', null, 1999, null),
       (4, null, null, 11, 3, 3, 7, null, 'ROSEWOOD', 0, 0, 0, 1, '6001', null, null, 0, null),
       (5, 'Bois 50% Rose', null, 12, 1, 4, 9, null, 'BOIS 50% ROSE', 0, 0, 0, 1, '4001000000003', null, null, 0, null);
insert into fragrance values (21, 'Cuir du Soir', 'kweer doo swahr', 13, 2, 6, 8, 'animal.leather', 'A walk after the rain', 'Belgium',
                              5, 2019, 'cds_l.jpg', 'cds_m.jpg', 'cds_s.jpg', 'CUIR DU SOIR', 1, 44, 172800.5, 0, '5400000000210',
                              'Cuir du soir FR', 'Avondleer');
insert into style_recommendation (gender, fragrance_id, style_id, priority) values (1, 1, 6, 1), (1, 3, 6, 2), (1, 2, 5, 1);
)");

// The manager is constructed before SetUp writes the catalogue, which works because it prepares
// its statements only when a query needs them.
class FragranceManagerTest : public test::CatalogueTest {
public:
    void SetUp() override { useCatalogue(kCatalogue); }
    FragranceManager manager;
};

TEST_F(FragranceManagerTest, RowMappingReadsEveryPositionAndNamesByLanguage)
{
    const auto rose = manager.findFragrance(1, QStringLiteral("en"));
    ASSERT_TRUE(rose);
    // Comparing the whole description covers every field at once. Columns the insert leaves out
    // are null: the texts among them read "(null)", and the month reads 0.
    EXPECT_EQ(rose->description(), QStringLiteral(
        "\n\nClass name: Fragrance\nfragranceId: 1\nname: Rose Bleue\nphonetic: roz bluh\nbrandId: 10\ngenderId: 1\n"
        "familyId: 3\nnoteId: 7\nsubNoteId: R1\nsalesbites: (null)\ncountry: (null)\nmonth: 0\nyear: 2004\n"
        "largeImage: (null)\nmediumImage: (null)\nsmallImage: (null)\nengSearch: ROSE BLEUE\nshowNotes: 1\nstoryId: 4\n"
        "lastModifiedOn: 1970-01-02 00:00:00 +0000\nstocked: 1\nexternalProductId: 4001000000001\nsafeName: Rose Bleue\n"));

    // English is the fallback both for a missing translation (2 in French, 3 in Dutch) and for a
    // language without a name column of its own, here "de".
    struct Case { qint64 id; const char* language; QString name; };
    const std::vector<Case> cases = {
        {1, "fr", QStringLiteral("Rose bleue FR")}, {1, "nl", QStringLiteral("Blauwe roos")}, {1, "de", QStringLiteral("Rose Bleue")},
        {2, "fr", QStringLiteral("Amber Night")},  // no French name: the English one
        {3, "nl", QStringLiteral("Zeste")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const auto fragrance = manager.findFragrance(c.id, QString::fromLatin1(c.language));
        ASSERT_TRUE(fragrance);
        EXPECT_EQ(fragrance->name, c.name);
        // safeName stays the English name whatever language is asked for.
        EXPECT_EQ(fragrance->safeName, manager.findFragrance(c.id, QStringLiteral("en"))->name);
    }
    // Fragrance 4 exists but has no name in any language, so the record comes back with an empty
    // name. For the unknown id 99 there is no record at all.
    EXPECT_FALSE(manager.findFragrance(4, QStringLiteral("fr"))->name.has_value());
    EXPECT_FALSE(manager.findFragrance(99, QStringLiteral("en")));
}

TEST_F(FragranceManagerTest, RowMappingReadsEachFieldFromItsOwnColumn)
{
    const auto evening = manager.findFragrance(21, QStringLiteral("nl"));
    ASSERT_TRUE(evening);
    EXPECT_EQ(evening->description(), QStringLiteral(
        "\n\nClass name: Fragrance\nfragranceId: 21\nname: Avondleer\nphonetic: kweer doo swahr\nbrandId: 13\ngenderId: 2\n"
        "familyId: 6\nnoteId: 8\nsubNoteId: animal.leather\nsalesbites: A walk after the rain\ncountry: Belgium\nmonth: 5\n"
        "year: 2019\nlargeImage: cds_l.jpg\nmediumImage: cds_m.jpg\nsmallImage: cds_s.jpg\nengSearch: CUIR DU SOIR\nshowNotes: 1\n"
        "storyId: 44\nlastModifiedOn: 1970-01-03 00:00:00 +0000\nstocked: 0\nexternalProductId: 5400000000210\n"
        "safeName: Cuir du Soir\n"));
    // The description prints whole seconds; the half second of 172800.5 shows only here, as
    // 172800500 ms.
    EXPECT_EQ(evening->lastModifiedOn->toMSecsSinceEpoch(), 172800500);
    EXPECT_EQ(manager.findFragrance(21, QStringLiteral("fr"))->name, QStringLiteral("Cuir du soir FR"));
    // The two flags the other way round.
    const auto night = manager.findFragrance(2, QStringLiteral("en"));
    // Fragrance 21 shows its notes and is not stocked, fragrance 2 is the reverse. Swapped columns
    // would fail for both.
    EXPECT_FALSE(night->showNotes);
    EXPECT_TRUE(night->stocked);
}

TEST_F(FragranceManagerTest, LookupByIdentifierReturnsAnUnstockedFragranceButBrowsedListsNever)
{
    const auto zeste = manager.findFragrance(3, QStringLiteral("en"));
    ASSERT_TRUE(zeste);
    EXPECT_FALSE(zeste->stocked);

    // Only the identifiers are set, as the lists are found by them alone.
    Family family;
    family.familyId = 3;
    Brand brand;
    brand.brandId = 11;
    Note note;
    note.noteId = 7;
    FragranceStyle style;
    style.styleId = 6;
    const QString en = QStringLiteral("en");
    // "order by name" puts the nameless fragrance first.
    EXPECT_EQ(namesOf(manager.findFragrancesForFamily(family, en), &Fragrance::safeName),
              (QStringList{"(none)", "Amber Night", "Rose Bleue"}));
    // Brand 11 has fragrances 3 and 4. The unstocked 3 is left out, and 4 has no name, so "(none)"
    // is the one entry.
    EXPECT_EQ(namesOf(manager.findFragrancesForBrand(brand, en), &Fragrance::safeName), QStringList{"(none)"});
    EXPECT_EQ(namesOf(manager.findFragrancesForNote(note, en), &Fragrance::safeName), (QStringList{"(none)", "Rose Bleue"}));
    // The style recommends 1 and 3, but a recommendation does not bring back the unstocked 3.
    EXPECT_EQ(namesOf(manager.findFragrancesForFragranceStyle(style, en), &Fragrance::safeName), QStringList{"Rose Bleue"});
    // This list is in the order of the ids, 1, 2, 4, 5, not of the names. The unstocked 3 and 21
    // are missing, and 5 shows its English name for want of a Dutch one.
    QStringList all = namesOf(manager.allFragrancesForLanguage(QStringLiteral("nl")), &Fragrance::name);
    EXPECT_EQ(all, (QStringList{"Blauwe roos", "Amber nacht", "(none)", "Bois 50% Rose"}));
}

TEST_F(FragranceManagerTest, TermSearchMatchesTheEnglishTextInAnyCaseAndOrdersByTheLanguage)
{
    // Zeste is found through its search text "ZESTE ROSE", and although it is not stocked: unlike
    // the browsed lists, a term search does not filter by stock.
    const QStringList english = {"Bois 50% Rose", "Rose Bleue", "Zeste"};  // the nameless ROSEWOOD is left out
    EXPECT_EQ(namesOf(manager.findFragrancesForSearchTerm(QStringLiteral("rose"), QStringLiteral("en")), &Fragrance::name), english);
    EXPECT_EQ(namesOf(manager.findFragrancesForSearchTerm(QStringLiteral("ROSE"), QStringLiteral("en")), &Fragrance::name), english);
    // The second search ran on the statement of the first; the term is not part of what is
    // prepared.
    EXPECT_EQ(manager.preparedStatementCount(), 1);

    // French order: the names shown, the English one where there is no French name.
    EXPECT_EQ(namesOf(manager.findFragrancesForSearchTerm(QStringLiteral("Rose"), QStringLiteral("fr")), &Fragrance::name),
              (QStringList{"Alpha zeste", "Bois 50% Rose", "Rose bleue FR"}));
    // The order depends on the language, so the change needed another statement. It took the place
    // of the English one, which is why the count stays 1.
    EXPECT_EQ(manager.searchLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(manager.preparedStatementCount(), 1);

    // A "%" typed acts as a wildcard; "_" matches one character.
    EXPECT_EQ(namesOf(manager.findFragrancesForSearchTerm(QStringLiteral("bois%rose"), QStringLiteral("en")), &Fragrance::name),
              QStringList{"Bois 50% Rose"});
    // The "_" stands for the "o" of "ROSE BLEUE". "BOIS 50% ROSE" does not match, as nothing
    // follows its "ROSE".
    EXPECT_EQ(namesOf(manager.findFragrancesForSearchTerm(QStringLiteral("r_se b"), QStringLiteral("en")), &Fragrance::name),
              QStringList{"Rose Bleue"});
    // The five are 1, 2, 3, 5 and 21; an empty term matches any search text, but the nameless 4
    // stays out.
    EXPECT_EQ(manager.findFragrancesForSearchTerm(QString(), QStringLiteral("en")).size(), 5);  // every named fragrance with a search text
}

TEST_F(FragranceManagerTest, TermSearchListsAreInTheOrderOfTheNamesShown)
{
    // Fragrances without a name in the language are shown, and so sorted, by their English name.
    struct Case { const char* language; QStringList names; };
    // Fragrance 3 shows what the order follows: as "Alpha zeste" it comes first in French, as
    // "Zeste" last in the other languages.
    const std::vector<Case> cases = {
        {"en", {"Bois 50% Rose", "Rose Bleue", "Zeste"}},
        {"fr", {"Alpha zeste", "Bois 50% Rose", "Rose bleue FR"}},
        {"nl", {"Blauwe roos", "Bois 50% Rose", "Zeste"}},
        {"de", {"Bois 50% Rose", "Rose Bleue", "Zeste"}},
    };
    for (const Case& c : cases) {
        const QString language = QString::fromLatin1(c.language);
        EXPECT_EQ(namesOf(manager.findFragrancesForSearchTerm(QStringLiteral("rose"), language), &Fragrance::name), c.names) << c.language;
    }
}

TEST_F(FragranceManagerTest, InstancesInDifferentLanguagesEachGetTheirOwnOrder)
{
    // A second instance with its own search language, on the same statement slots as `manager`.
    FragranceManager french;
    const QStringList frenchOrder = {"Alpha zeste", "Bois 50% Rose", "Rose bleue FR"};
    EXPECT_EQ(namesOf(french.findFragrancesForSearchTerm(QStringLiteral("rose"), QStringLiteral("fr")), &Fragrance::name), frenchOrder);
    // This changes the statement but not the language `french` remembers. A check of that
    // remembered language alone would see no change in the next French search and run the English
    // query.
    manager.findFragrancesForSearchTerm(QStringLiteral("rose"), QStringLiteral("en"));
    // The shared slot now holds the English query; the French instance must not inherit its order.
    EXPECT_EQ(namesOf(french.findFragrancesForSearchTerm(QStringLiteral("rose"), QStringLiteral("fr")), &Fragrance::name), frenchOrder);
}

TEST_F(FragranceManagerTest, ProductCodeIsAPrefixInAnyCase)
{
    // All three codes begin with 4001, and the result is sorted by name, not by code.
    EXPECT_EQ(namesOf(manager.findFragrancesForEpos(QStringLiteral("4001"), QStringLiteral("en")), &Fragrance::name),
              (QStringList{"Amber Night", "Bois 50% Rose", "Rose Bleue"}));
    // A whole code is also a prefix of itself, and the unstocked Zeste is found by it.
    EXPECT_EQ(namesOf(manager.findFragrancesForEpos(QStringLiteral("5001"), QStringLiteral("en")), &Fragrance::name), QStringList{"Zeste"});
    // "001" occurs inside several codes but begins none, so nothing is found.
    EXPECT_TRUE(manager.findFragrancesForEpos(QStringLiteral("001"), QStringLiteral("en")).isEmpty());
}

TEST_F(FragranceManagerTest, ShutdownEmptiesEverySlotAndTheNextCallReadsTheReplacement)
{
    Family family;
    family.familyId = 3;
    manager.findFragrance(1, QStringLiteral("en"));
    manager.findFragrancesForFamily(family, QStringLiteral("en"));
    manager.findFragrancesForSearchTerm(QStringLiteral("a"), QStringLiteral("fr"));
    // Three kinds of query have run, by identifier, by family and by term, and each keeps one
    // statement.
    EXPECT_EQ(manager.preparedStatementCount(), 3);
    replaceCatalogue(QStringLiteral("insert into fragrance (id, name, eng_search, family_id) values (1, 'New', 'NEW ROSE', 3);"));
    EXPECT_EQ(manager.preparedStatementCount(), 0);
    // The remembered language outlives the statement. The French search below must therefore
    // prepare anew because its slot is empty, even though the language has not changed.
    EXPECT_EQ(manager.searchLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(manager.findFragrance(1, QStringLiteral("en"))->name, QStringLiteral("New"));
    // "New" has no French name and is found through the search text "NEW ROSE", which shows that
    // the replacement is read.
    EXPECT_EQ(namesOf(manager.findFragrancesForSearchTerm(QStringLiteral("rose"), QStringLiteral("fr")), &Fragrance::name), QStringList{"New"});
}

TEST_F(FragranceManagerTest, MissingTableGivesNothingAndTheNextCallTriesAgain)
{
    // The file is replaced by one without a fragrance table only after the connection to it is
    // closed.
    DatabaseHelper::sharedInstance().closeDatabase();
    test::createDatabase(DatabaseHelper::databasePath(), QStringLiteral("create table other (x);"));
    EXPECT_FALSE(manager.findFragrance(1, QStringLiteral("en")));
    EXPECT_TRUE(manager.findFragrancesForSearchTerm(QStringLiteral("rose"), QStringLiteral("en")).isEmpty());
    // A failed prepare leaves nothing in the slots, so the failure is not remembered, and the same
    // manager works again once the table is there.
    EXPECT_EQ(manager.preparedStatementCount(), 0);
    useCatalogue(kCatalogue);
    EXPECT_TRUE(manager.findFragrance(1, QStringLiteral("en")));
}

} // namespace
