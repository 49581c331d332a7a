/*
 * Checks the screen that offers four alternatives when a shopper picks a fragrance the shop does
 * not stock. Both tests reach it by a search for Grapefruit Riviera, then tap for new matches and
 * collect the order of the cards after each draw. The first runs on the catalogue as built and
 * goes on to the details, back and into the family list. The second runs on a copy without the
 * editorial rows, edited before the program starts, and compares each draw with the computed
 * suggestions read straight from that copy.
 */
#include "../ui/FinderAutomation.h"

#include <QSet>

#include <sqlite3.h>

namespace olvy {
namespace {

TEST_F(FinderAutomationTest, AnUnstockedFragranceFromSearchOffersFourCardsAndDrawsAgain)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("tag", QStringLiteral("101"))));
    ASSERT_TRUE(tap(has("text", QStringLiteral("GET STARTED"))));
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_match"))));
    ASSERT_TRUE(ok(QStringLiteral("type grapefruit riv")));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    // The sample's Grapefruit Riviera is not stocked: choosing it leads to the alternatives.
    ASSERT_TRUE(tap(has("text", QStringLiteral("Grapefruit Riviera"))));
    ASSERT_FALSE(nodes(has("text", QStringLiteral("NOT AVAILABLE IN THIS STORE"))).isEmpty());
    ASSERT_FALSE(nodes(has("text", QStringLiteral("We don’t carry Grapefruit Riviera, but these four fragrances share its spirit."))).isEmpty());

    // The nodes are a snapshot, so the cards have to be looked up again after each tap.
    const auto shownCards = [this] { return nodes(has("class", QStringLiteral("OlvyNewFragranceCollectionViewCell"))); };
    QList<QJsonObject> cards = shownCards();
    ASSERT_EQ(cards.size(), 4);
    // The cards start at x 0, 256, 512 and 768 and at y 418, so the four fill the width of 1024
    // and end at the bottom edge, 768.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cards.at(i).value(QStringLiteral("frame")).toArray(), (QJsonArray{256 * i, 768 - 350, 256, 350})) << "card " << i + 1;
    const QStringList first = cardNames();
    // A set drops duplicates, so a size of 4 means that no fragrance is offered twice.
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), 4) << qPrintable(first.join(u", "));
    screenshot(QStringLiteral("not-stocked-en"));

    // Each new match shows four cards again, in a fresh shuffle.
    QSet<QString> draws{first.join(u'|')};
    // With the opening draw this makes nine. Each is stored as its names joined in order, so the
    // same four cards in another order count as a new entry.
    for (int draw = 0; draw < 8; ++draw) {
        ASSERT_TRUE(tap(has("text", QStringLiteral("NEW MATCH"))));
        cards = shownCards();
        ASSERT_EQ(cards.size(), 4) << "draw " << draw;
        draws.insert(cardNames().join(u'|'));
    }
    // Even if the four cards never changed, an even shuffle has 24 orders, and eight draws all
    // repeating the first would come up about once in 24^8, or 110 billion, runs.
    EXPECT_GT(draws.size(), 1) << "nine draws showed one order only";

    // A card opens that fragrance's details; coming back shows the same cards.
    const QStringList shown = cardNames();
    // All four cards have this class; the check on the first name below counts on the tap going to
    // the first of them.
    ASSERT_TRUE(tap(has("class", QStringLiteral("OlvyNewFragranceCollectionViewCell"))));
    EXPECT_EQ(send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(), QStringLiteral("fragrance_detail_view"));
    EXPECT_FALSE(nodes(has("text", shown.first())).isEmpty());
    ASSERT_TRUE(tap(has("text", QStringLiteral("Back"))));
    EXPECT_EQ(send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(), QStringLiteral("not_stocked"));
    // Compared in order, so a redraw on the way back would show up even with the same four
    // fragrances.
    EXPECT_EQ(cardNames(), shown);

    // The family button lists the family's fragrances under its banner.
    ASSERT_TRUE(tap(has("text", QStringLiteral("EXPLORE THE CITRUS FAMILY"))));
    EXPECT_FALSE(nodes(has("class", QStringLiteral("OlvyStyleTitleCollectionViewCell"))).isEmpty());
    EXPECT_FALSE(shownCards().isEmpty());
    ASSERT_TRUE(tap(has("image", QStringLiteral("button_home"))));
    EXPECT_FALSE(nodes(has("image", QStringLiteral("home_match"))).isEmpty());
    quit();
}

// The sample catalogue with no editorial suggestions for its unstocked Grapefruit Riviera (1024,
// feminine): the screen shows the catalogue's computed ones instead.
class ComputedSuggestionsTest : public FinderAutomationTest {
protected:
    QString catalogue() const { return QDir(home.filePath(QStringLiteral("bundle"))).filePath(QStringLiteral("perfume_database.sqlite")); }
    // Runs `sql` on the bundle's catalogue, calling `row` with each row's first column.
    void query(const char* sql, const std::function<void(const QString&)>& row = {}) const
    {
        // A failed ASSERT in here returns from this function only, not from the test, so callers
        // have to check what they got.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(catalogue()).constData(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        int result;
        // A delete yields no rows: the first step carries it out and returns SQLITE_DONE, so the
        // loop body is skipped.
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            // The default callback is empty, and calling an empty std::function throws.
            if (row)
                row(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        }
        // The loop ends on errors too; only SQLITE_DONE means that the statement ran to its end.
        EXPECT_EQ(result, SQLITE_DONE) << sqlite3_errmsg(db);
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // one.
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    // Before the launch: the link to the built catalogue becomes an edited copy.
    void adjustEnvironment(QProcessEnvironment&) const override
    {
        // Removing the link leaves the built catalogue alone, whereas the delete below would reach
        // it through the link. The removal also has to come first because QFile::copy does not
        // overwrite an existing file.
        ASSERT_TRUE(QFile::remove(catalogue()));
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("OLVY_BUNDLE_DIR")).filePath(QStringLiteral("perfume_database.sqlite")), catalogue()));
        // The copy takes over the permissions of its source, so a read-only built catalogue would
        // otherwise make the delete fail.
        QFile::setPermissions(catalogue(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        query("delete from recommendation where parent_fragrance_id = 1024");
    }
};

TEST_F(ComputedSuggestionsTest, AnUnstockedFragranceWithoutEditorialRowsOffersFourComputedCardsAndDrawsAgain)
{
    QStringList computed;
    query("select f.name from computed_recommendation c join fragrance f on f.id = c.recommendation_fragrance_id "
          "where c.parent_fragrance_id = 1024 and c.gender = 1 order by c.rank limit 4",
        [&computed](const QString& name) { computed << name; });
    // Stops here if the query failed or found fewer than four, as the comparisons below would then
    // mean nothing.
    ASSERT_EQ(computed.size(), 4);
    // The screen shuffles its cards, so both sides are sorted and only the choice of fragrances is
    // compared, not their rank.
    computed.sort();

    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("tag", QStringLiteral("101"))));
    ASSERT_TRUE(tap(has("text", QStringLiteral("GET STARTED"))));
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_match"))));
    ASSERT_TRUE(ok(QStringLiteral("type grapefruit riv")));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("text", QStringLiteral("Grapefruit Riviera"))));
    ASSERT_EQ(send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(), QStringLiteral("not_stocked"));

    // Every draw: the four best computed suggestions, in a fresh shuffle.
    QSet<QString> draws;
    for (int draw = 0; draw < 9; ++draw) {
        // Round 0 checks the cards the screen opened with; the other eight ask for a new match
        // first.
        if (draw > 0) {
            ASSERT_TRUE(tap(has("text", QStringLiteral("NEW MATCH"))));
        }
        const QList<QJsonObject> cards = nodes(has("class", QStringLiteral("OlvyNewFragranceCollectionViewCell")));
        ASSERT_EQ(cards.size(), 4) << "draw " << draw;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cards.at(i).value(QStringLiteral("frame")).toArray(), (QJsonArray{256 * i, 768 - 350, 256, 350}));
        QStringList shown = cardNames();
        // Stored before the sort: sorted, the same four names would give one entry for all nine
        // draws.
        draws.insert(shown.join(u'|'));
        shown.sort();
        EXPECT_EQ(shown, computed) << "draw " << draw;
    }
    EXPECT_GT(draws.size(), 1) << "nine draws showed one order only";
    screenshot(QStringLiteral("not-stocked-computed-en"));

    // A card opens that fragrance's details.
    const QString first = cardNames().first();
    ASSERT_TRUE(tap(has("class", QStringLiteral("OlvyNewFragranceCollectionViewCell"))));
    EXPECT_EQ(send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(), QStringLiteral("fragrance_detail_view"));
    EXPECT_FALSE(nodes(has("text", first)).isEmpty());
    ASSERT_TRUE(ok(QStringLiteral("quit")));
    // The exit status and code below are only settled once the process has ended. A crash shows in
    // the status, an orderly exit with an error in the code.
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
}

} // namespace
} // namespace olvy
