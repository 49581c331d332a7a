/*
 * Runs the note, pyramid, accord and link managers against one small catalogue that is set up
 * before each test. Pyramids found by identifier, and consolidated notes, take their names from
 * the column of the user's language, while accords and the link records do not depend on it. The
 * tests also count prepared statements, because a manager keeps a statement for reuse until the
 * language changes or the catalogue is shut down. Link tables are read in both directions, and a
 * failed delete must leave their rows readable.
 */
#include "data/AccordManager.h"
#include "data/FragranceLinkManager.h"
#include "data/NoteConsolidatedManager.h"
#include "data/PyramidManager.h"
#include "platform/foundation/SystemLog.h"

#include "CatalogueFixture.h"

using namespace olvy;
using test::namesOf;

namespace {

// Several rows are there for an edge case. Note 10 is linked to fragrance 1 twice and to fragrance
// 99, which has no row; pyramid 42 points to note 77, which has no row either. Note 12 lacks a
// French name, and note 13 has a French name only. A doubled quote inside an SQL text stands for
// one quote.
const QString kCatalogue = QStringLiteral(R"(
insert into fragrance (id, name, eng_search, stocked, fr_name) values
  (1, 'rose d''or', 'ROSE D''OR', 1, 'Rose d''or FR'), (2, 'Amber', 'AMBER', 0, null), (3, 'Bergamot Sky', 'BERGAMOT SKY', 1, null);
insert into note_consolidated values (10, 'Rose', 'Rose FR', null, 0), (11, 'Amber', 'Ambre', 'Amber NL', 0),
                                     (12, 'WOODY amber', null, 'Houtig', 0), (13, null, 'Zeste', null, 0);
insert into note_consolidated_fragrance_link values (10, 3), (10, 1), (10, 1), (10, 2), (10, 99), (11, 2);
insert into pyramid values (40, 'Rose absolute', 86400, 10), (41, 'rose oil', 0, 11), (42, 'Orphan', 0, 77);
insert into pyramid_fragrance_link values (1, 40, 1, 1, 0, 0, 10), (2, 40, 2, 0, 1, 0, 10), (3, 41, 3, 0, 0, 0, 11);
insert into accord values (50, 'Woody', 0, 12), (51, 'Driftwood', 0, 11), (52, 'Fresh', 0, 13);
insert into accord_fragrance_link values (2, 50, 1, 1, 1, 0, 12), (1, 51, 2, 0, 0, 0, 11);
insert into bottle_designer_fragrance_link values (1, 9, 60);
insert into supplier_fragrance_link values (5, 1, 60), (6, 2, 0);
insert into perfumer_fragrance_link values (7, 1, 60);
)");

class NotesAndLinksTest : public test::CatalogueTest {
public:
    void SetUp() override { useCatalogue(kCatalogue); }
    // Fills in the identifier and nothing else, which is enough for the link lookups. It does not
    // check that the row exists, so the tests can also ask for fragrances such as 77 or 99.
    Fragrance fragrance(qint64 id) const
    {
        Fragrance f;
        f.fragranceId = id;
        return f;
    }
};

TEST_F(NotesAndLinksTest, PyramidIsNamedByItsConsolidatedNoteOnlyWhenLookedUpByIdentifier)
{
    PyramidManager pyramids;
    struct Case { const char* language; OptionalText name; };
    // German has no column of its own and reads the English name. Dutch has one, so note 10 gives
    // no name at all there instead of falling back to "Rose".
    for (const Case& c : std::vector<Case>{{"en", QStringLiteral("Rose")}, {"de", QStringLiteral("Rose")},
                                           {"fr", QStringLiteral("Rose FR")}, {"nl", std::nullopt}}) {
        SCOPED_TRACE(c.language);
        setUserLanguage(QString::fromLatin1(c.language));
        const auto pyramid = pyramids.findPyramid(40);
        ASSERT_TRUE(pyramid);
        EXPECT_EQ(pyramid->name, c.name);
        EXPECT_EQ(pyramid->noteConsolidatedId, 10);
    }
    EXPECT_FALSE(pyramids.findPyramid(42));  // its consolidated note is missing
    // The loop above leaves the language at Dutch, for which the note has no name. The search and
    // the lookup by name still work, because both use the pyramid's own text.
    EXPECT_EQ(namesOf(pyramids.findPyramidsForSearchTerm(QStringLiteral("ROSE")), &Pyramid::name),
              (QStringList{"Rose absolute", "rose oil"}));
    EXPECT_EQ(pyramids.findPyramidByName(QStringLiteral("rose oil"))->pyramidId, 41);
    // The lookup by name is case-sensitive, unlike the search above.
    EXPECT_FALSE(pyramids.findPyramidByName(QStringLiteral("Rose Oil")));

    setUserLanguage(QStringLiteral("fr"));
    Pyramid rose;
    rose.pyramidId = 40;
    // Pyramid 40 is linked to fragrances 1 and 2, but 2 is unstocked and is left out. The one that
    // remains carries its French name.
    EXPECT_EQ(namesOf(pyramids.findFragrancesForPyramid(rose), &Fragrance::name), QStringList{"Rose d'or FR"});
    // One statement for each of the four kinds of query used above. Repeated calls and the
    // language changes add none.
    EXPECT_EQ(pyramids.preparedStatementCount(), 4);
}

TEST_F(NotesAndLinksTest, AccordsKeepTheirOwnNameAndListUnstockedFragrances)
{
    AccordManager accords;
    // Woody is stored first, so this order shows that the result is sorted by name.
    EXPECT_EQ(namesOf(accords.findAccordsForSearchTerm(QStringLiteral("wood")), &Accord::name), (QStringList{"Driftwood", "Woody"}));
    const auto woody = accords.findAccordByName(QStringLiteral("Woody"));
    ASSERT_TRUE(woody);
    EXPECT_EQ(woody->noteConsolidatedId, 12);
    // Note 13 has no English name, yet the accord that refers to it is still found.
    EXPECT_EQ(accords.findAccord(52)->noteConsolidatedId, 13);
    // Amber is unstocked and still listed, whereas the pyramid's list of fragrances drops it.
    EXPECT_EQ(namesOf(accords.findFragrancesForAccord(*woody), &Fragrance::name), QStringList{"Amber"});
}

TEST_F(NotesAndLinksTest, LinkRecordsMapTheirOwnColumnOrder)
{
    AccordFragranceLinkManager accordLinks;
    // The row is (2, 50, 1, 1, 1, 0, 12): fragrance, accord, type, dominant, impressions,
    // modification time and, last, the consolidated note.
    const auto links = accordLinks.findForFragrance(fragrance(2));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].accordId, 50);
    EXPECT_EQ(links[0].accordTypeId, 1);
    EXPECT_TRUE(links[0].dominant);
    EXPECT_TRUE(links[0].impressions);
    EXPECT_EQ(links[0].noteConsolidatedId, 12);
    EXPECT_EQ(accordLinks.find(1, 51, 2)->noteConsolidatedId, 11);
    // The type is part of the key: fragrance 1 and accord 51 are linked, but as type 2.
    EXPECT_FALSE(accordLinks.find(1, 51, 3));

    PyramidFragranceLinkManager pyramidLinks;
    const auto levels = pyramidLinks.findForFragrance(fragrance(2));
    ASSERT_EQ(levels.size(), 1);
    // The description has its own order: the consolidated note comes before the two flags here,
    // although it is the last column of the row. A stored time of 0 prints as the start of 1970 in
    // UTC.
    EXPECT_EQ(levels[0].description(), QStringLiteral("\n\nClass name: PyramidFragranceLink\nfragranceId: 2\npyramidId: 40\n"
                                                      "pyramidTypeId: 2\nnoteConsolidatedId: 10\ndominant: 0\nimpressions: 1\n"
                                                      "lastModifiedOn: 1970-01-01 00:00:00 +0000\n"));
    Pyramid rose;
    rose.pyramidId = 40;
    // Links are not filtered by stock, so the one to the unstocked fragrance 2 counts as well.
    EXPECT_EQ(pyramidLinks.findForPyramid(rose).size(), 2);
    EXPECT_TRUE(pyramidLinks.findForFragrance(fragrance(99)).isEmpty());

    // The bottle-designer table puts the fragrance first, the supplier and perfumer tables last.
    const auto designers = BottleDesignerFragranceLinkManager().findByFragrance(fragrance(1));
    ASSERT_EQ(designers.size(), 1);
    EXPECT_EQ(designers[0].fragranceId, 1);
    EXPECT_EQ(designers[0].bottleDesignerId, 9);
    SupplierFragranceLinkManager supplierLinks;
    const auto suppliers = supplierLinks.findByFragrance(fragrance(1));
    ASSERT_EQ(suppliers.size(), 1);
    EXPECT_EQ(suppliers[0].supplierId, 5);
    EXPECT_EQ(suppliers[0].fragranceId, 1);
    Supplier six;
    six.supplierId = 6;
    EXPECT_EQ(supplierLinks.findBySupplier(six)[0].fragranceId, 2);
    EXPECT_EQ(PerfumerFragranceLinkManager().findForFragrance(fragrance(1))[0].perfumerId, 7);
    // The arguments are fragrance first, then perfumer, the reverse of the stored row (7, 1, 60).
    EXPECT_EQ(PerfumerFragranceLinkManager().find(1, 7)->lastModifiedOn->toSecsSinceEpoch(), 60);
    // Supplier 6 exists in the table but is linked to fragrance 2, so both halves of the key have
    // to match.
    EXPECT_FALSE(SupplierFragranceLinkManager().find(1, 6));

    // The working catalogue is read-only: emptying a link table fails, is reported once, and
    // leaves its rows.
    SystemLog::Capture log;
    // Two rounds make four failed deletes but only two log lines, one for each statement.
    for (int run = 0; run < 2; ++run) {
        supplierLinks.deleteAll();
        accordLinks.deleteAll();
    }
    EXPECT_EQ(log.lines(), (QStringList{
        QStringLiteral("catalogue: attempt to write a readonly database: step (delete from supplier_fragrance_link)"),
        QStringLiteral("catalogue: attempt to write a readonly database: step (delete from accord_fragrance_link)")}));
    // The managers whose deletes failed are used again here, so the failure must not block their
    // later reads.
    EXPECT_EQ(supplierLinks.findByFragrance(fragrance(1)).size(), 1);
    EXPECT_EQ(accordLinks.findForFragrance(fragrance(2)).size(), 1);
}

TEST_F(NotesAndLinksTest, ScentSearchFollowsTheUserLanguageAndPreparesAgainWhenItChanges)
{
    NoteConsolidatedManager notes;
    const auto search = [&](const QString& term, const QString& language) {
        return namesOf(notes.findNotesConsolidatedForSearchTerm(term, language), &NoteConsolidated::name);
    };
    setUserLanguage(QStringLiteral("en"));
    // The term may stand anywhere in the name and in any case: "amber" also finds "WOODY amber".
    EXPECT_EQ(search(QStringLiteral("amber"), QStringLiteral("en")), (QStringList{"Amber", "WOODY amber"}));
    // An empty term matches every name that is present. Note 13 has no English name and stays out.
    EXPECT_EQ(search(QString(), QStringLiteral("en")), (QStringList{"Amber", "Rose", "WOODY amber"}));
    EXPECT_EQ(notes.preparedStatementCount(), 1);

    // After a change of language on the intro screen the search matches and orders on French names.
    setUserLanguage(QStringLiteral("fr"));
    // Of the three French names, "Zeste" has no r. Note 12 has no French name to match.
    EXPECT_EQ(search(QStringLiteral("r"), QStringLiteral("fr")), (QStringList{"Ambre", "Rose FR"}));
    EXPECT_EQ(notes.searchLanguage(), QStringLiteral("fr"));
    // Still one: the French statement has taken the place of the English one instead of being kept
    // beside it.
    EXPECT_EQ(notes.preparedStatementCount(), 1);
    EXPECT_EQ(search(QString(), QStringLiteral("fr")), (QStringList{"Ambre", "Rose FR", "Zeste"}));  // no NULL French name

    const auto dutch = notes.findNoteConsolidated(10, QStringLiteral("nl"));
    ASSERT_TRUE(dutch);
    // The name follows the language asked for and stays absent, while safeName holds the English
    // text.
    EXPECT_FALSE(dutch->name);
    EXPECT_EQ(dutch->safeName, QStringLiteral("Rose"));
    // Fragrance 2 is linked to notes 10 and 11. A missing translation does not drop the note from
    // this list; namesOf shows it as "(none)".
    EXPECT_EQ(namesOf(notes.findNotesConsolidatedForFragrance(fragrance(2), QStringLiteral("nl")), &NoteConsolidated::name),
              (QStringList{"(none)", "Amber NL"}));
    EXPECT_TRUE(notes.findNotesConsolidatedForFragrance(fragrance(77), QStringLiteral("en")).isEmpty());
}

TEST_F(NotesAndLinksTest, FragrancesOfANoteAreListedOnceEachByNameIgnoringCase)
{
    NoteConsolidatedManager notes;
    NoteConsolidated rose;
    rose.noteConsolidatedId = 10;
    SystemLog::Capture log;
    const auto fragrances = notes.findFragrancesForNoteConsolidated(rose, QStringLiteral("en"));
    EXPECT_EQ(namesOf(fragrances, &Fragrance::name), (QStringList{"Amber", "Bergamot Sky", "rose d'or"}));
    // A line is logged for each link that leads to a fragrance, before duplicates are removed and
    // the list is sorted. The double link to fragrance 1 therefore gives two lines but one result,
    // and the link to 99 gives neither.
    EXPECT_EQ(log.lines(), (QStringList{"adding 1 Bergamot Sky, 3", "adding 1 rose d'or, 1", "adding 1 rose d'or, 1", "adding 1 Amber, 2"}));
}

TEST_F(NotesAndLinksTest, EverySlotIsEmptyAfterTheShutdownNoticeAndTheNextCallReadsTheReplacement)
{
    setUserLanguage(QStringLiteral("en"));
    PyramidManager pyramids;
    NoteConsolidatedManager notes;
    PyramidFragranceLinkManager links;
    pyramids.findPyramid(40);
    pyramids.findPyramidByName(QStringLiteral("Orphan"));
    notes.findNotesConsolidatedForSearchTerm(QStringLiteral("a"), QStringLiteral("en"));
    links.findForFragrance(fragrance(1));
    // Two lookups by the pyramid manager, one note search and one link lookup make four
    // statements.
    EXPECT_EQ(pyramids.preparedStatementCount() + notes.preparedStatementCount() + links.preparedStatementCount(), 4);
    replaceCatalogue(QStringLiteral("insert into pyramid values (40, 'Iris', 0, 20); insert into note_consolidated values (20, 'Iris', null, null, 0);"));
    // The counts fall to zero without a call to any of the managers. SQLite cannot fully close a
    // connection while statements prepared on it remain, so they have to be released before the
    // file is replaced.
    EXPECT_EQ(pyramids.preparedStatementCount() + notes.preparedStatementCount() + links.preparedStatementCount(), 0);
    // The same manager object prepares its statement again on the new connection. Pyramid 40 now
    // points to note 20, which gives it the name "Iris".
    EXPECT_EQ(pyramids.findPyramid(40)->name, QStringLiteral("Iris"));
    EXPECT_EQ(pyramids.findPyramidByName(QStringLiteral("Iris"))->pyramidId, 40);
    EXPECT_EQ(namesOf(notes.findNotesConsolidatedForSearchTerm(QStringLiteral("i"), QStringLiteral("en")), &NoteConsolidated::name),
              QStringList{"Iris"});
}

} // namespace
