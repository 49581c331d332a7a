/*
 * Tests the check that decides whether the search index still matches the rows of the catalogue. A
 * check is started with a function that opens the file, runs on a thread of its own, and is later
 * asked for its answer, which waits if the work is not done. Cancelling makes the answer false at
 * once, and starting again replaces it. The tests change the file through a separate writing
 * connection, and the last one goes through the shared database helper, which checks at each open.
 */
#include "data/SearchIndexCheck.h"
#include "data/SearchIndex.h"
#include "platform/foundation/SystemLog.h"
#include "platform/sqlite/SqliteDatabase.h"

#include "CatalogueFixture.h"

#include <QFile>

#include <sqlite3.h>

#include <chrono>
#include <future>

using namespace olvy;

namespace {

// Compared with the log word for word, so a change to the message has to be made here too.
const QString kStaleLine = QStringLiteral("search index is stale; searching without it");
const QString kNotCheckedLine = QStringLiteral("search index not checked: can't open the catalogue again; searching without it");

class SearchIndexCheckTest : public test::CatalogueTest {
public:
    void SetUp() override { makeCatalogue(); }

    // A catalogue of two fragrances, a brand and a note, every text distinct; no index.
    void makeCatalogue()
    {
        useCatalogue(QStringLiteral("insert into fragrance (id, name, eng_search, fr_name, nl_name, stocked) values "
                                    "(1, 'Ambre Nuit', 'ambre nuit', 'Ambre de nuit', 'Amber nacht', 1), "
                                    "(2, 'Cedre Bleu', 'cedre bleu', 'Cèdre bleu', 'Blauwe ceder', 0);"
                                    "insert into brand (id, name, eng_search) values (1, 'Maison Ravel', 'maison ravel');"
                                    "insert into note_consolidated (id, name, fr_name, nl_name) values (1, 'Rose', 'Rose de mai', 'Roos');"));
        // Leaves the shared helper closed, so each test can change the file first and decide for
        // itself when it is opened.
        DatabaseHelper::sharedInstance().closeDatabase();
    }

    // Changes the catalogue through a writing connection of the test's own.
    static void write(const std::function<void(sqlite3*)>& change)
    {
        // A failed ASSERT leaves only the function it stands in. If the open fails, the change is
        // skipped but the calling test goes on. If the change itself fails inside its lambda, the
        // writer is still closed below.
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(DatabaseHelper::databasePath()).constData(), &writer), SQLITE_OK);
        change(writer);
        sqlite3_close(writer);
    }
    static void buildIndex()
    {
        write([](sqlite3* db) { ASSERT_TRUE(SearchIndex::create(db)); });
    }
    static void edit(const char* sql)
    {
        write([sql](sqlite3* db) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK); });
    }

    // Has the signature of an opener, so tests can pass it to start() as it is.
    static bool openCatalogue(SqliteDatabase& reader)
    {
        return reader.open(DatabaseHelper::databasePath(), SqliteDatabase::Mode::ReadOnly);
    }
};

// An opener that holds its check until the test lets it go on.
class HeldOpener {
public:
    SearchIndexCheck::Opener opener()
    {
        // The function keeps a pointer to this object, which must therefore outlive the check's
        // thread. It serves one start only, because a promise gives out its future once.
        return [this](SqliteDatabase& reader) {
            m_go.get_future().wait();
            return reader.open(DatabaseHelper::databasePath(), SqliteDatabase::Mode::ReadOnly);
        };
    }
    // May come before or after the thread begins to wait, but only once: setting a promise a
    // second time throws.
    void release() { m_go.set_value(); }

private:
    std::promise<void> m_go;
};

TEST_F(SearchIndexCheckTest, AnswersWhatTheRowsSayOfTheIndex)
{
    const struct {
        const char* name;
        bool index;
        const char* editAfterwards;
        bool opens;
        bool current;
        // The line the log must hold, or null if the check must stay silent. An index that was
        // never built is not current, but it is not reported as stale either.
        const QString* line;
    } cases[] = {
        {"built from the rows", true, nullptr, true, true, nullptr},
        {"a text edited since", true, "update fragrance set eng_search = 'cedre vert' where id = 2", true, false, &kStaleLine},
        {"a row added since", true, "insert into brand (id, name, eng_search) values (2, 'Atelier Sol', 'atelier sol')", true, false, &kStaleLine},
        {"never built", false, nullptr, true, false, nullptr},
        {"the file no longer opens", true, nullptr, false, false, &kNotCheckedLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new file, or the edits and the index of the case before would carry
        // over.
        makeCatalogue();
        if (c.index)
            buildIndex();
        if (c.editAfterwards)
            edit(c.editAfterwards);
        const SystemLog::Capture log;
        {
            // The inner scope destroys the check before the log is compared, so nothing can be
            // added to it afterwards.
            SearchIndexCheck check;
            // With opens false the file is left alone and the opener just reports failure, which
            // stands for a catalogue that cannot be opened a second time.
            check.start([opens = c.opens](SqliteDatabase& reader) { return opens && openCatalogue(reader); });
            EXPECT_EQ(check.isCurrent(), c.current);
            EXPECT_EQ(check.isCurrent(), c.current); // asked again: the same answer
        }
        // The whole log is compared, so asking twice must not repeat the line.
        EXPECT_EQ(log.lines(), c.line ? QStringList{*c.line} : QStringList{});
    }
}

TEST_F(SearchIndexCheckTest, AskingWaitsForTheCheckStillRunning)
{
    buildIndex();
    HeldOpener held; // outlives the check, whose thread waits on it
    SearchIndexCheck check;
    check.start(held.opener());
    // The question is asked on another thread, so that this one can see it wait and then release
    // the check.
    std::future<bool> answer = std::async(std::launch::async, [&check] { return check.isCurrent(); });
    // The check cannot finish while its opener is held. EXPECT lets the test go on after a
    // failure; leaving here would skip the release and keep the check's thread waiting.
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    held.release();
    EXPECT_TRUE(answer.get());
}

TEST_F(SearchIndexCheckTest, AClosedCatalogueIsNotCurrentAndItsLateAnswerIsDropped)
{
    buildIndex();
    // Makes the index stale, so that a check still allowed to report would write the line looked
    // for below.
    edit("delete from note_consolidated");
    const SystemLog::Capture log;
    {
        HeldOpener held; // outlives the check, whose thread waits on it
        SearchIndexCheck check;
        check.start(held.opener());
        check.cancel();
        EXPECT_FALSE(check.isCurrent()); // at once: nothing waits for the stopped check
        // Needed before the scope ends: the check is destroyed first, then the opener its thread
        // waits on.
        held.release();
    }
    // The stopped check read a stale index, but its answer came too late to be said.
    EXPECT_FALSE(log.contains(kStaleLine));
}

TEST_F(SearchIndexCheckTest, ANewStartAnswersForTheNewCatalogue)
{
    SearchIndexCheck check;
    check.start(&openCatalogue);
    EXPECT_FALSE(check.isCurrent()); // no index yet
    buildIndex();
    // The second start must read the file again and not keep the earlier false answer.
    check.start(&openCatalogue);
    EXPECT_TRUE(check.isCurrent());
    // Cancelling also discards an answer that is already known to be true.
    check.cancel();
    EXPECT_FALSE(check.isCurrent());
}

TEST_F(SearchIndexCheckTest, TheWorkingCatalogueIsCheckedAtEveryOpen)
{
    buildIndex();
    DatabaseHelper& helper = DatabaseHelper::sharedInstance();
    // Asking for the connection opens the catalogue, and that starts the check.
    ASSERT_TRUE(helper.connection());
    EXPECT_TRUE(helper.searchIndexIsCurrent());
    helper.closeDatabase();
    EXPECT_FALSE(helper.searchIndexIsCurrent()); // closed: no index is used until it opens again
    edit("update brand set eng_search = 'maison rivel'");
    ASSERT_TRUE(helper.connection());
    // The index was current at the first open, so this shows that the reopened catalogue is
    // checked afresh and the brand edited in between is noticed.
    EXPECT_FALSE(helper.searchIndexIsCurrent());
}

} // namespace
