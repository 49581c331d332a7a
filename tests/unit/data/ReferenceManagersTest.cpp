/*
 * Looks up single records in the small reference tables, such as families, genders, notes and
 * perfumers, and checks how their columns become fields. Families, notes and stories are asked for
 * in a given language, and a missing translation must stay missing. Further tests cover exact
 * gender names, absent keys, the fields a record describes and the perfumer search. Each test
 * starts from the same catalogue.
 */
#include "data/ReferenceManagers.h"

#include "CatalogueFixture.h"

using namespace olvy;

namespace {

// Family 4 is stored twice on purpose, gender 4 differs from gender 2 only in case, and perfumer 7
// has no name. The translations have gaps: the story lacks French, and family 3 and the note lack
// Dutch.
const QString kCatalogue = QStringLiteral(R"(
insert into family values (3, 'Floral', 'Flowers', 9, 'Floral FR', null, 86400), (4, 'Woody', null, 1, null, 'Houtig', 0),
                          (4, 'Woody later', null, 1, null, 'Houtig later', 0);
insert into gender values (1, 'Feminine', 0), (2, 'Masculine', 0), (3, 'Unisex', 0), (4, 'masculine', 0);
insert into note values (7, 'Rose', 'Rose FR', null, 5, 0);
insert into sub_note values ('R1', 'Damask rose', 60);
insert into story values (4, 'Once upon a time', null, 'Er was eens', 0);
insert into owner values (1, 'Owner One', 'http://owner.example', 0);
insert into supplier values (2, 'Supplier Two', null, 0);
insert into perfumer values (5, 'Anne Roux', 0), (6, 'Jean Rousseau', 0), (7, null, 0), (8, 'Bea Mint', 0);
insert into bottle_designer values (9, 'Glass Co', 'http://glass.example', 0);
insert into creative_direction values (1, 'Bold and bright', 0);
insert into accord_type values (1, 'Main');
insert into pyramid_type values (2, 'Heart', 0);
)");

class ReferenceManagersTest : public test::CatalogueTest {
public:
    void SetUp() override { useCatalogue(kCatalogue); }
};

TEST_F(ReferenceManagersTest, LocalisedTextsHaveNoFallBackToEnglish)
{
    FamilyManager families;
    NoteManager notes;
    StoryManager stories;
    // An absent text here means that the record is found but has nothing to show in that language,
    // not that the lookup fails.
    struct Case { const char* language; OptionalText family, note, story; };
    // German has no column and reads the English text. French and Dutch have columns, so an empty
    // one gives no text.
    const std::vector<Case> cases = {
        {"en", QStringLiteral("Floral"), QStringLiteral("Rose"), QStringLiteral("Once upon a time")},
        {"de", QStringLiteral("Floral"), QStringLiteral("Rose"), QStringLiteral("Once upon a time")},
        {"fr", QStringLiteral("Floral FR"), QStringLiteral("Rose FR"), std::nullopt},
        {"nl", std::nullopt, std::nullopt, QStringLiteral("Er was eens")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        const auto family = families.findFamily(3, language);
        ASSERT_TRUE(family);
        EXPECT_EQ(family->familyName, c.family);
        // The safe name stays English whatever language was asked for, so it is present even when
        // the Dutch family name is not.
        EXPECT_EQ(family->safeName, QStringLiteral("Floral"));
        EXPECT_EQ(notes.findNote(7, language)->noteName, c.note);
        const auto story = stories.findStory(4, language);
        EXPECT_EQ(story->story, c.story);
        EXPECT_EQ(story->safeStory, QStringLiteral("Once upon a time"));
    }
    // The stored time is 86400 seconds, exactly one day, and so prints as 2 January 1970.
    EXPECT_EQ(families.findFamily(3, QStringLiteral("en"))->description(),
              QStringLiteral("\n\nClass name: Family\nfamilyId: 3\nfamilyName: Floral\nfamilyGroup: Flowers\n"
                             "lastModifiedOn: 1970-01-02 00:00:00 +0000\nsafeName: Floral\n"));
    // The later of two rows with one key wins.
    EXPECT_EQ(families.findFamily(4, QStringLiteral("nl"))->familyName, QStringLiteral("Houtig later"));
    EXPECT_EQ(notes.findNote(7, QStringLiteral("en"))->sortOrder, 5);
    EXPECT_FALSE(families.findFamily(99, QStringLiteral("en")));
}

TEST_F(ReferenceManagersTest, GenderTestsCompareTheNameExactly)
{
    GenderManager genders;
    struct Case { qint64 id; bool masculine, feminine, unisex; };
    // Row 4 is "masculine" in lower case and fits none of the three tests, because the comparison
    // is case-sensitive.
    for (const Case& c : std::vector<Case>{{1, false, true, false}, {2, true, false, false}, {3, false, false, true}, {4, false, false, false}}) {
        SCOPED_TRACE(c.id);
        const auto gender = genders.findGender(c.id);
        ASSERT_TRUE(gender);
        EXPECT_EQ(gender->isMasculine(), c.masculine);
        EXPECT_EQ(gender->isFeminine(), c.feminine);
        EXPECT_EQ(gender->isUnisex(), c.unisex);
    }
    // A gender that was not read from the catalogue has no name to compare and answers false.
    EXPECT_FALSE(Gender().isMasculine());
}

TEST_F(ReferenceManagersTest, LookupsTakeTheirIdentifierFromTheKey)
{
    SubNoteManager subNotes;
    // An absent key gives no record, just like a key without a row. Sub-notes are keyed by text,
    // unlike the other tables here.
    EXPECT_FALSE(subNotes.findSubNote(std::nullopt));
    EXPECT_FALSE(subNotes.findSubNote(QStringLiteral("X9")));
    EXPECT_EQ(subNotes.findSubNote(QStringLiteral("R1"))->description(),
              QStringLiteral("\n\nClass name: SubNote\nsubNoteId: R1\nsubNote: Damask rose\nlastModifiedOn: 1970-01-01 00:01:00 +0000\n"));
    EXPECT_EQ(OwnerManager().findOwner(1)->url, QStringLiteral("http://owner.example"));
    EXPECT_EQ(SupplierManager().findSupplier(2)->supplierName, QStringLiteral("Supplier Two"));
    // A null column stays an absent value in the record; it does not become an empty text.
    EXPECT_FALSE(SupplierManager().findSupplier(2)->url);
    EXPECT_EQ(PerfumerManager().findPerfumer(6)->perfumerId, 6);
    // The manager is a temporary that is gone after this statement, so the record has to hold its
    // own data for the checks that follow.
    const auto designer = BottleDesignerManager().findBottleDesigner(9);
    EXPECT_EQ(designer->bottleDesignerId, 9);
    // The identifier is filled in on the record but is not one of its described fields. Accord
    // types below leave theirs out too, whereas sub-notes list it.
    EXPECT_EQ(designer->keyPaths(), (QStringList{"designerName", "designerURL", "lastModifiedOn"}));
    EXPECT_EQ(CreativeDirectionManager().findCreativeDirection(1)->direction, QStringLiteral("Bold and bright"));
    EXPECT_EQ(AccordTypeManager().findAccordType(1)->description(), QStringLiteral("\n\nClass name: AccordType\naccordType: Main\n"));
    EXPECT_EQ(PyramidTypeManager().findPyramidType(2)->type, QStringLiteral("Heart"));
}

TEST_F(ReferenceManagersTest, PerfumerSearchIgnoresCaseAndKeepsStoredOrder)
{
    PerfumerManager perfumers;
    // Reduces a search to the identifiers it found, in the order returned, so that one comparison
    // checks both the matches and their order.
    const auto ids = [&](const QString& term) {
        QList<qint64> found;
        for (const Perfumer& perfumer : perfumers.findPerfumersForSearchTerm(term))
            found.append(perfumer.perfumerId);
        return found;
    };
    // "rou" matches inside the name: Anne Roux and Jean Rousseau.
    EXPECT_EQ(ids(QStringLiteral("rou")), (QList<qint64>{5, 6}));
    EXPECT_EQ(ids(QStringLiteral("ROU")), (QList<qint64>{5, 6}));
    // An empty term finds every perfumer with a name, so 7 is left out. Bea Mint comes last, which
    // shows that the list is not sorted by name.
    EXPECT_EQ(ids(QString()), (QList<qint64>{5, 6, 8}));
    // All three searches share one prepared statement; only the term bound to it changes.
    EXPECT_EQ(perfumers.preparedStatementCount(), 1);
}

} // namespace
