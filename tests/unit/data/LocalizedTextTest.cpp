// Texts of the side table of further languages: records take them only where a table's own
// columns have none in the shopper's language, and a catalogue without the side table shows
// exactly what its columns hold.

#include "data/AccordManager.h"
#include "data/FragranceManager.h"
#include "data/NoteConsolidatedManager.h"
#include "data/PyramidManager.h"
#include "data/ReferenceManagers.h"

#include "CatalogueFixture.h"

using namespace olvy;

namespace {

// The rows leave gaps on purpose, so each rule has a case: family 3 has French and Dutch names
// while family 4 has neither, note 13 lacks the Dutch one, and consolidated note 83 lacks the
// French one. The accord and the pyramid row both refer to consolidated note 110. Fragrance 1
// contains the letter "a" only in the BLAUE of its search text, so a search for "a" finds it
// through that word in every language.
const QString kCatalogue = QStringLiteral(R"(
insert into family values (3, 'Floral Oriental', 'Oriental', 5, 'Oriental floral', 'Bloemig oosters', 0),
                          (4, 'Soft Oriental', 'Oriental', 6, null, null, 0);
insert into note values (13, 'Vanilla', 'Vanille', null, 13, 0);
insert into note_consolidated values (110, 'Vanilla', 'Vanille', 'Vanille', 0), (83, 'Tomato Leaf', null, 'Tomatenblad', 0);
insert into story values (1, 'A walk by the sea.', 'Une promenade au bord de la mer.', null, 0);
insert into sub_note values ('sweet.vanilla', 'Vanilla pod', 0);
insert into accord values (20, 'Vanilla', 0, 110);
insert into pyramid values (610, 'Vanilla', 0, 110);
insert into fragrance (id, name, fr_name, brand_id, family_id, eng_search, stocked) values
    (1, 'Blue Hour', 'L''Heure bleue', 1, 3, 'BLUE HOUR L''HEURE BLEUE BLAUE STUNDE', 1),
    (2, 'Amber Night', null, 1, 3, 'AMBER NIGHT BERNSTEINNACHT', 1),
    (3, 'Zebra Grass', null, 1, 3, 'ZEBRA GRASS', 1);
)");

// Side texts where the columns have one (never shown in French) and where they have none.
const QString kSideTexts = QStringLiteral(R"(
insert into localized_text values
    ('family', '3', 'name', 'de', 'Blumig orientalisch'), ('family', '3', 'name', 'fr', 'Floral oriental'),
    ('family', '4', 'name', 'fr', 'Oriental doux'),
    ('note', '13', 'name', 'de', 'Vanille'),
    ('note_consolidated', '110', 'name', 'de', 'Vanille'), ('note_consolidated', '83', 'name', 'fr', 'Feuille de tomate'),
    ('story', '1', 'story', 'de', 'Ein Spaziergang am Meer.'),
    ('sub_note', 'sweet.vanilla', 'sub_note', 'de', 'Vanilleschote'),
    ('accord', '20', 'name', 'fr', 'Vanillé'), ('accord', '20', 'name', 'nl', 'Vanille'),
    ('pyramid', '610', 'name', 'nl', 'Vanillestokje'),
    ('fragrance', '1', 'name', 'fr', 'Heure bleue'), ('fragrance', '1', 'name', 'de', 'Blaue Stunde'),
    ('fragrance', '2', 'name', 'de', 'Bernsteinnacht');
)");

// What each record shows in one language.
struct Shown {
    const char* language;
    // The cases fill these by position, so the order here must match every initialiser below. An
    // empty value means that the record is found but has no text in that language. The pyramid row
    // is looked up both by id and by name because the two can differ: in Dutch the id gives
    // "Vanille", as in consolidated note 110, and the name gives the side text "Vanillestokje".
    OptionalText family3, family4, note, consolidated110, consolidated83, story, subNote, accord, pyramid, pyramidByName,
        fragrance1, fragrance2;
};

// Looks up one fixed set of records in a given language and compares their texts with a Shown. The
// ids are those of kCatalogue, so a test must load that catalogue before it calls expectShown.
class LocalizedTextTest : public test::CatalogueTest {
public:
    void expectShown(const Shown& s)
    {
        SCOPED_TRACE(s.language);
        const QString language = QString::fromLatin1(s.language);
        // The sub-note, accord and pyramid lookups take no language argument, so the user language
        // has to be set to the same one first.
        setUserLanguage(language);
        // The results are dereferenced without a check, so the ids used here must stay in
        // kCatalogue.
        EXPECT_EQ(FamilyManager().findFamily(3, language)->familyName, s.family3);
        EXPECT_EQ(FamilyManager().findFamily(4, language)->familyName, s.family4);
        EXPECT_EQ(NoteManager().findNote(13, language)->noteName, s.note);
        EXPECT_EQ(NoteConsolidatedManager().findNoteConsolidated(110, language)->name, s.consolidated110);
        EXPECT_EQ(NoteConsolidatedManager().findNoteConsolidated(83, language)->name, s.consolidated83);
        const auto story = StoryManager().findStory(1, language);
        EXPECT_EQ(story->story, s.story);
        // The safe text stays English whatever the language, even in Dutch, where the story itself
        // may be empty.
        EXPECT_EQ(story->safeStory, QStringLiteral("A walk by the sea."));
        EXPECT_EQ(SubNoteManager().findSubNote(QStringLiteral("sweet.vanilla"))->subNote, s.subNote);
        EXPECT_EQ(AccordManager().findAccord(20)->name, s.accord);
        EXPECT_EQ(PyramidManager().findPyramid(610)->name, s.pyramid);
        EXPECT_EQ(PyramidManager().findPyramidByName(QStringLiteral("Vanilla"))->name, s.pyramidByName);
        EXPECT_EQ(FragranceManager().findFragrance(1, language)->name, s.fragrance1);
        const auto fragrance2 = FragranceManager().findFragrance(2, language);
        EXPECT_EQ(fragrance2->name, s.fragrance2);
        // Likewise the safe name remains the column's name when German shows "Bernsteinnacht".
        EXPECT_EQ(fragrance2->safeName, QStringLiteral("Amber Night"));
    }
};

TEST_F(LocalizedTextTest, RecordsTakeASideTextOnlyWhereTheirColumnsHaveNoneInTheLanguage)
{
    useCatalogue(kCatalogue + kSideTexts);
    const QString vanilla = QStringLiteral("Vanilla");
    // French and Dutch names of the columns stand; the side table fills the gaps, and German,
    // which has no columns, takes it wherever it has a text; else the columns' rule.
    const std::vector<Shown> cases = {
        {"en", "Floral Oriental", "Soft Oriental", vanilla, vanilla, "Tomato Leaf", "A walk by the sea.", "Vanilla pod", vanilla,
            vanilla, vanilla, "Blue Hour", "Amber Night"},
        {"fr", "Oriental floral", "Oriental doux", "Vanille", "Vanille", "Feuille de tomate", "Une promenade au bord de la mer.",
            "Vanilla pod", "Vanillé", "Vanille", vanilla, "L'Heure bleue", "Amber Night"},
        {"nl", "Bloemig oosters", std::nullopt, std::nullopt, "Vanille", "Tomatenblad", std::nullopt, "Vanilla pod", "Vanille",
            "Vanille", "Vanillestokje", "Blue Hour", "Amber Night"},
        {"de", "Blumig orientalisch", "Soft Oriental", "Vanille", "Vanille", "Tomato Leaf", "Ein Spaziergang am Meer.",
            "Vanilleschote", vanilla, vanilla, vanilla, "Blaue Stunde", "Bernsteinnacht"},
        {"es", "Floral Oriental", "Soft Oriental", vanilla, vanilla, "Tomato Leaf", "A walk by the sea.", "Vanilla pod", vanilla,
            vanilla, vanilla, "Blue Hour", "Amber Night"},
    };
    // Spanish has neither columns nor side texts and so shows the same as English, while German
    // falls back to English field by field: family 4 has only a French side text, so German shows
    // "Soft Oriental".
    for (const Shown& shown : cases)
        expectShown(shown);
}

TEST_F(LocalizedTextTest, ACatalogueWithoutTheSideTableShowsWhatItsColumnsHold)
{
    // Appending nothing keeps the side table but without rows; both variants must give identical
    // results.
    for (const QString& without : {QStringLiteral("drop table localized_text;"), QString()}) {
        SCOPED_TRACE(without.isEmpty() ? "empty side table" : "no side table");
        useCatalogue(kCatalogue + without);
        const QString vanilla = QStringLiteral("Vanilla");
        // Asked for in German: with no side texts, every field falls back to the English one.
        const Shown english = {"de", "Floral Oriental", "Soft Oriental", vanilla, vanilla, "Tomato Leaf", "A walk by the sea.",
            "Vanilla pod", vanilla, vanilla, vanilla, "Blue Hour", "Amber Night"};
        expectShown(english);
        // French does not fall back for family 4 and consolidated note 83, which come out empty,
        // yet fragrance 2 without a French name still shows "Amber Night".
        expectShown({"fr", "Oriental floral", std::nullopt, "Vanille", "Vanille", std::nullopt, "Une promenade au bord de la mer.",
            "Vanilla pod", vanilla, "Vanille", vanilla, "L'Heure bleue", "Amber Night"});
        // The last expectShown left the user language at French.
        setUserLanguage(QStringLiteral("de"));
        EXPECT_EQ(test::namesOf(NoteConsolidatedManager().findNotesConsolidatedForSearchTerm(QStringLiteral("vanil"), QStringLiteral("de")),
                      &NoteConsolidated::name),
            QStringList{vanilla});
        // The term does match rows, as the German list test shows, so the empty result does not
        // come from a lack of matches.
        EXPECT_EQ(FragranceManager().findFirstFragrancesForSearchTerm(QStringLiteral("a"), QStringLiteral("de"), 2).size(), 0)
            << "a catalogue built without the search index has no first rows";
    }
}

TEST_F(LocalizedTextTest, GermanListsAreOrderedByTheNamesShown)
{
    useCatalogue(kCatalogue + kSideTexts);
    // The index is built in the database file after the side texts are in; closing the connection
    // makes the next search reopen the catalogue and see it.
    buildSearchIndex(DatabaseHelper::databasePath());
    DatabaseHelper::sharedInstance().closeDatabase();
    FragranceManager fragrances;
    // Sets the user language and passes the same one to the search, then returns the shown names
    // in result order.
    const auto named = [&](const QString& term, const char* language) {
        setUserLanguage(QString::fromLatin1(language));
        return test::namesOf(fragrances.findFragrancesForSearchTerm(term, QString::fromLatin1(language)), &Fragrance::name);
    };
    EXPECT_EQ(named(QStringLiteral("a"), "de"), (QStringList{"Bernsteinnacht", "Blaue Stunde", "Zebra Grass"}));
    EXPECT_EQ(named(QStringLiteral("a"), "en"), (QStringList{"Amber Night", "Blue Hour", "Zebra Grass"}));
    // The column's "L'Heure bleue" is listed, not the side text "Heure bleue".
    EXPECT_EQ(named(QStringLiteral("a"), "fr"), (QStringList{"Amber Night", "L'Heure bleue", "Zebra Grass"}));
    // The lower-case term finds the upper-case STUNDE, which only fragrance 1 has.
    EXPECT_EQ(named(QStringLiteral("stunde"), "de"), QStringList{"Blaue Stunde"});
    // The name-order indexes know only the columns' names: German has no first rows apart.
    EXPECT_TRUE(fragrances.findFirstFragrancesForSearchTerm(QStringLiteral("a"), QStringLiteral("de"), 2).isEmpty());
    // The same catalogue does give first rows in English, two of the three matches, so the empty
    // German result is due to the language and not to a missing index.
    EXPECT_EQ(test::namesOf(fragrances.findFirstFragrancesForSearchTerm(QStringLiteral("a"), QStringLiteral("en"), 2), &Fragrance::name),
        (QStringList{"Amber Night", "Blue Hour"}));
}

} // namespace
