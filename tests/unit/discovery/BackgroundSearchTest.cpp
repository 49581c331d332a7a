#include "discovery/BackgroundSearch.h"

#include "data/BrandManager.h"
#include "data/FragranceManager.h"
#include "data/NoteConsolidatedManager.h"

#include "../data/CatalogueFixture.h"
#include "ContentServerProcess.h"

#include <QCoreApplication>

using namespace olvy;

namespace {

// Every name differs from every other and the French names sort otherwise than the English
// ones, so a row of another search, language or catalogue shows; the fragrances go in neither in
// the order of their identifiers nor of any language's names.
const QString kCatalogue = QStringLiteral(R"(
insert into consolidated_brand values (1, 'Ravel Group'), (2, 'Oriel House');
insert into brand (id, name, eng_search, consolidated_brand_id) values
  (1, 'Maison Ravel', 'MAISON RAVEL', 1), (2, 'Ravel Atelier', 'RAVEL ATELIER', 1), (3, 'Oriel', 'ORIEL', 2);
insert into fragrance (id, name, brand_id, eng_search, stocked, fr_name, nl_name) values
  (2, 'Rosewood Noir', 1, 'ROSEWOOD NOIR', 0, 'Bois de rose', 'Rozenhout'),
  (5, 'Primrose Path', 3, 'PRIMROSE PATH', 1, 'Chemin de primevère', 'Sleutelbloem'),
  (1, 'Rose Absolue', 1, 'ROSE ABSOLUE', 1, 'Zeste de rose', 'Roos'),
  (4, 'Orchid', 3, 'ORCHID', 1, 'Orchidée', 'Orchidee'),
  (3, 'Amber Rose', 2, 'AMBER ROSE', 1, 'Ambre rose', null);
insert into note_consolidated values (1, 'Rose', 'Rose', 'Roos', 0), (2, 'Rosemary', 'Romarin', 'Rozemarijn', 0),
  (3, 'Orris', 'Iris', 'Lis', 0);
)");

// The same shop after an update: other fragrances, none of the names above.
const QString kReplacement = QStringLiteral(R"(
insert into fragrance (id, name, brand_id, eng_search, stocked) values
  (11, 'Rosa Nova', 1, 'ROSA NOVA', 1), (12, 'Roseate Dawn', 1, 'ROSEATE DAWN', 1);
)");

// A list as one line per row, identifier and shown name, for comparing at a glance.
template <class Record, class Id, class Name>
QStringList lines(const QList<Record>& list, Id id, Name name)
{
    QStringList lines;
    for (const Record& record : list)
        lines.append(QStringLiteral("%1 %2").arg(record.*id).arg((record.*name).value_or(QStringLiteral("(none)"))));
    return lines;
}

QStringList rows(const BackgroundSearch::Results& results)
{
    if (const auto* list = std::get_if<QList<Fragrance>>(&results))
        return lines(*list, &Fragrance::fragranceId, &Fragrance::name);
    if (const auto* list = std::get_if<QList<Brand>>(&results))
        return lines(*list, &Brand::brandId, &Brand::brandName);
    if (const auto* list = std::get_if<QList<BrandConsolidated>>(&results))
        return lines(*list, &BrandConsolidated::consolidatedBrandId, &BrandConsolidated::name);
    return lines(std::get<QList<NoteConsolidated>>(results), &NoteConsolidated::noteConsolidatedId, &NoteConsolidated::name);
}

class BackgroundSearchTest : public test::CatalogueTest {
public:
    void SetUp() override { useCatalogue(kCatalogue); }

    // Starts the queries one after the other (in `language`) and waits for what is delivered.
    QList<BackgroundSearch::Results> deliveredFor(const QList<BackgroundSearch::Query>& queries, const QString& language = QStringLiteral("en"))
    {
        delivered.clear();
        parts.clear();
        for (const BackgroundSearch::Query& query : queries)
            search.start(language, query);
        EXPECT_TRUE(search.isSearching());
        EXPECT_TRUE(test::waitUntil([&] { return !search.isSearching(); }));
        QCoreApplication::processEvents();
        return delivered;
    }
    // Built as the catalogue tools build it; the working connection reads it on reopening.
    static void indexWorkingCatalogue()
    {
        buildSearchIndex(DatabaseHelper::databasePath());
        DatabaseHelper::sharedInstance().closeDatabase();
        ASSERT_TRUE(DatabaseHelper::sharedInstance().connection());
    }
    // A fragrance search, and its first rows (at most `count`), in the language it is started in.
    BackgroundSearch::Query searchFor(const char* term)
    {
        return [this, term] { return fragrances.findFragrancesForSearchTerm(QString::fromUtf8(term), currentUserLanguage()); };
    }
    BackgroundSearch::Query firstRowsFor(const char* term, int count)
    {
        return [this, term, count] {
            return fragrances.findFirstFragrancesForSearchTerm(QString::fromUtf8(term), currentUserLanguage(), count);
        };
    }

    FragranceManager fragrances;
    BrandManager brands;
    NoteConsolidatedManager notes;
    QList<BackgroundSearch::Results> delivered;
    QList<BackgroundSearch::Part> parts; // of each delivered list
    BackgroundSearch search{[this](BackgroundSearch::Results results, BackgroundSearch::Part part) {
        delivered.append(std::move(results));
        parts.append(part);
    }};
};

TEST_F(BackgroundSearchTest, DeliversExactlyTheRowsAndOrderOfEachSearch)
{
    // The same cases plainly and through the search index, as large catalogues have it.
    for (const bool withIndex : {false, true}) {
        if (withIndex) {
            indexWorkingCatalogue();
            ASSERT_TRUE(DatabaseHelper::sharedInstance().searchIndexIsCurrent());
        }
        const struct {
            const char* term;
            const char* language;
            int kind;  // 0 fragrances, 1 brands, 2 brand groups, 3 scents
        } cases[] = {
            {"ros", "en", 0}, {"ros", "fr", 0}, {"ros", "nl", 0}, {"r", "en", 0}, {"", "fr", 0}, {"zzz", "en", 0},
            {"ravel", "en", 1}, {"el", "en", 2}, {"ro", "en", 3}, {"ro", "fr", 3}, {"or", "nl", 3},
        };
        for (const auto& c : cases) {
            const QString term = QString::fromUtf8(c.term);
            const QString language = QString::fromUtf8(c.language);
            setUserLanguage(language);
            const auto direct = [&, kind = c.kind]() -> BackgroundSearch::Results {
                switch (kind) {
                case 0:
                    return fragrances.findFragrancesForSearchTerm(term, currentUserLanguage());
                case 1:
                    return brands.findBrandsForSearchTerm(term, currentUserLanguage());
                case 2:
                    return brands.findConsolidatedBrandsForSearchTerm(term, currentUserLanguage());
                default:
                    return notes.findNotesConsolidatedForSearchTerm(term, currentUserLanguage());
                }
            };
            const BackgroundSearch::Results expected = direct();
            // The source belongs to the main thread: the search thread answers the language it was given.
            setUserLanguage(QStringLiteral("de"));
            const QList<BackgroundSearch::Results> found = deliveredFor({direct}, language);
            ASSERT_EQ(found.size(), 1) << c.term << " " << c.language;
            EXPECT_EQ(rows(found.first()), rows(expected)) << c.term << " " << c.language << " kind " << c.kind;
            EXPECT_EQ(found.first().index(), expected.index());
        }
    }
}

TEST_F(BackgroundSearchTest, OnlyTheNewestSearchIsDelivered)
{
    const QList<BackgroundSearch::Results> found = deliveredFor({searchFor("r"), searchFor("ros"), searchFor("or")});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(rows(found.first()), (QStringList{QStringLiteral("4 Orchid")}));
}

TEST_F(BackgroundSearchTest, ASearchNeverWaitsForTheSharedConnection)
{
    ASSERT_EQ(deliveredFor({searchFor("or")}).size(), 1);
    // The main thread holds the shared connection's lock throughout, as a long query would.
    std::lock_guard lock(DatabaseHelper::sharedInstance().mutex());
    const QList<BackgroundSearch::Results> found = deliveredFor({searchFor("rose")});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(rows(found.first()),
        (QStringList{QStringLiteral("3 Amber Rose"), QStringLiteral("5 Primrose Path"), QStringLiteral("1 Rose Absolue"),
            QStringLiteral("2 Rosewood Noir")}));
}

TEST_F(BackgroundSearchTest, ACatalogueReplacedDuringASearchGivesOnlyTheNewCatalogueRows)
{
    // The update lands while the first run of the query is under way (after its statement read
    // the old catalogue); what is delivered is the new catalogue's list, whole.
    int runs = 0;
    const QList<BackgroundSearch::Results> found = deliveredFor({[&] {
        BackgroundSearch::Results found = fragrances.findFragrancesForSearchTerm(QStringLiteral("ros"), QStringLiteral("en"));
        if (++runs == 1)
            replaceCatalogue(kReplacement);
        return found;
    }});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(rows(found.first()), (QStringList{QStringLiteral("11 Rosa Nova"), QStringLiteral("12 Roseate Dawn")}));
    EXPECT_EQ(runs, 2);
}

TEST_F(BackgroundSearchTest, FirstRowsComeFirstAndStartTheCompleteList)
{
    indexWorkingCatalogue();
    const struct {
        const char* term;
        const char* language;
        int count;
    } cases[] = {{"r", "en", 2}, {"r", "fr", 3}, {"ro", "nl", 2}, {"ros", "de", 1}, {"o", "fr", 12}};
    for (const auto& c : cases) {
        const QString language = QString::fromUtf8(c.language);
        const QStringList expected = rows(fragrances.findFragrancesForSearchTerm(QString::fromUtf8(c.term), language));
        const QList<BackgroundSearch::Results> found = deliveredFor({searchFor(c.term)}, language);
        ASSERT_EQ(found.size(), 1);
        // The same search with its first rows.
        delivered.clear();
        parts.clear();
        search.start(language, searchFor(c.term), firstRowsFor(c.term, c.count));
        EXPECT_TRUE(search.awaitsFirstRows());
        ASSERT_TRUE(test::waitUntil([&] { return !search.isSearching(); }));
        EXPECT_FALSE(search.awaitsFirstRows());
        ASSERT_EQ(parts, (QList{BackgroundSearch::Part::FirstRows, BackgroundSearch::Part::Complete})) << c.term << " " << c.language;
        EXPECT_EQ(rows(delivered[0]), expected.mid(0, c.count)) << c.term << " " << c.language;
        EXPECT_EQ(rows(delivered[1]), expected) << c.term << " " << c.language;
        EXPECT_EQ(rows(delivered[1]), rows(found.first()));
    }
}

TEST_F(BackgroundSearchTest, FirstRowsThatFindNothingLeaveTheListToTheCompleteOne)
{
    // Without the name-order indexes, and with them for a term that matches nothing.
    for (const bool indexed : {false, true}) {
        if (indexed)
            indexWorkingCatalogue();
        for (const char* term : {"zzz", "or"}) {
            delivered.clear();
            parts.clear();
            search.start(QStringLiteral("en"), searchFor(term), firstRowsFor(term, 5));
            ASSERT_TRUE(test::waitUntil([&] { return !search.isSearching(); }));
            const bool found = indexed && QByteArray(term) == "or";
            EXPECT_EQ(parts.size(), found ? 2 : 1) << term << " indexed " << indexed;
            EXPECT_EQ(parts.last(), BackgroundSearch::Part::Complete);
            EXPECT_EQ(rows(delivered.last()), QByteArray(term) == "or" ? QStringList{QStringLiteral("4 Orchid")} : QStringList());
        }
    }
}

TEST_F(BackgroundSearchTest, ASupersededSearchShowsNeitherItsFirstRowsNorItsList)
{
    indexWorkingCatalogue();
    for (const char* term : {"r", "ros"})
        search.start(QStringLiteral("en"), searchFor(term), firstRowsFor(term, 2));
    const QList<BackgroundSearch::Results> found = deliveredFor({searchFor("or")});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(rows(found.first()), (QStringList{QStringLiteral("4 Orchid")}));
    // Superseded while its first rows are read: only the newest one's first rows and list come.
    delivered.clear();
    parts.clear();
    std::atomic<int> firstRuns = 0;
    search.start(QStringLiteral("en"), searchFor("r"), [&] {
        ++firstRuns;
        QMetaObject::invokeMethod(&search, [&] { search.start(QStringLiteral("en"), searchFor("or"), firstRowsFor("or", 1)); });
        return BackgroundSearch::Results(fragrances.findFirstFragrancesForSearchTerm(QStringLiteral("r"), QStringLiteral("en"), 5));
    });
    ASSERT_TRUE(test::waitUntil([&] { return !search.isSearching(); }));
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(parts, (QList{BackgroundSearch::Part::FirstRows, BackgroundSearch::Part::Complete}));
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(rows(delivered[0]), (QStringList{QStringLiteral("4 Orchid")}));
    EXPECT_EQ(rows(delivered[1]), (QStringList{QStringLiteral("4 Orchid")}));
}

TEST_F(BackgroundSearchTest, ACatalogueReplacedWhileTheFirstRowsAreReadGivesOnlyTheNewCatalogueRows)
{
    indexWorkingCatalogue();
    int firstRuns = 0;
    delivered.clear();
    parts.clear();
    search.start(QStringLiteral("en"), searchFor("ros"), [&] {
        BackgroundSearch::Results first = fragrances.findFirstFragrancesForSearchTerm(QStringLiteral("ros"), QStringLiteral("en"), 1);
        if (++firstRuns == 1)
            replaceCatalogue(kReplacement, true);
        return first;
    });
    ASSERT_TRUE(test::waitUntil([&] { return !search.isSearching(); }));
    EXPECT_EQ(firstRuns, 2);
    EXPECT_EQ(parts, (QList{BackgroundSearch::Part::FirstRows, BackgroundSearch::Part::Complete}));
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(rows(delivered[0]), (QStringList{QStringLiteral("11 Rosa Nova")}));
    EXPECT_EQ(rows(delivered[1]), (QStringList{QStringLiteral("11 Rosa Nova"), QStringLiteral("12 Roseate Dawn")}));
}

} // namespace
