/*
 * Checks the demand, journeys and fleet reports against counts worked out by hand. The tables of
 * kiosks, visits and events become one batch per kiosk in handMadeBatches(); filled() stores them
 * through storeBatch(), and the tests compare the pages' rows as text through lines(). The same
 * hits are then stored on PostgreSQL, whose JSON must equal SQLite's. A change to the hand-made
 * tables, even to their order, moves counts or times that the expectations spell out.
 */
#include "Collector.h"
#include "PostgresServer.h"
#include "Report.h"
#include "Schema.h"
#include "SqlConnection.h"

#include "TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace olvy::insights {
namespace {

// Three kiosks in two shops over three days of two weeks. Every count below differs from the
// others, so a report that swaps fragrance, store or day columns (or counts a repeat) fails.
struct Kiosk {
    const char* id;
    const char* store;
    const char* device;
    const char* app;
    const char* catalogue;
};
// The order matters, since visits and events name a kiosk by its index. Only kiosk-b has the
// December catalogue, so it alone is expected to be flagged as outdated; kiosk-b and kiosk-c share
// a store, so counting kiosks instead of stores would show.
constexpr Kiosk kKiosks[] = {
    {"kiosk-a", "LYON", "Till 1", "0.1", "2027-01-01T06:00:00Z"},
    {"kiosk-b", "PARIS", "Entrance", "0.1", "2026-12-01T06:00:00Z"},
    {"kiosk-c", "PARIS", "Window", "0.0.9", "2027-01-01T06:00:00Z"},
};
// 2027-01-04 is a Monday, the first day of ISO week 1, so the 5th shares its week and the 12th
// falls in week 2.
const char* const kDays[] = {"2027-01-04", "2027-01-05", "2027-01-12"};  // weeks 1, 1 and 2

// `count` identical events of one kiosk on one day (kiosk and day are indexes of the tables above).
struct Events {
    int kiosk;
    int day;
    const char* type;
    const char* screen;
    // Null for exceptions, which then get an empty category.
    const char* category;
    const char* action;
    // The fragrance or the search term, null where there is none. For fragrance_viewed events it
    // ends up in the hit's fields instead of its label.
    const char* label;
    int count;
};
// Ambre Nuit, for example, is asked for 1 + 2 + 4 = 7 times, on two days and in two stores:
// kiosk-b and kiosk-c are both in PARIS and count as one.
constexpr Events kEvents[] = {
    {0, 0, "event", "Not Stocked", "ui_action", "out_of_stock", "Ambre Nuit", 1},
    {1, 0, "event", "Not Stocked", "ui_action", "out_of_stock", "Ambre Nuit", 2},
    {2, 2, "event", "Not Stocked", "ui_action", "out_of_stock", "Ambre Nuit", 4},
    {1, 1, "event", "Not Stocked", "ui_action", "out_of_stock", "Iris Pale", 3},
    {0, 1, "event", "Not Stocked", "ui_action", "out_of_stock", "Oud Sombre", 2},
    {0, 2, "event", "Not Stocked", "ui_action", "out_of_stock", "Oud Sombre", 3},
    {1, 0, "event", "Direct Search", "ui_action", "search_no_match", "VANILLE NOIRE", 2},
    {0, 1, "event", "Direct Search", "ui_action", "search_no_match", "VANILLE NOIRE", 1},
    {2, 2, "event", "Direct Search", "ui_action", "search_no_match", "CHYPRE", 1},
    {0, 0, "event", "Fragrance View", "fragrance_viewed", "fragrance_viewed", "Rose Absolue", 4},
    {2, 1, "event", "Fragrance View", "fragrance_viewed", "fragrance_viewed", "Rose Absolue", 5},
    {1, 2, "event", "Fragrance View", "fragrance_viewed", "fragrance_viewed", "Cedar Lullaby", 2},
    {0, 0, "event", "Fragrance View", "ui_action", "share_email_sent", "Rose Absolue", 2},
    {2, 1, "event", "Fragrance View", "ui_action", "share_printed", "Rose Absolue", 1},
    {1, 2, "event", "Fragrance View", "ui_action", "share_printed", "Cedar Lullaby", 4},
    {0, 0, "event", "Wheel", "ui_action", "idle_reset", nullptr, 2},
    {1, 1, "event", "Not Stocked", "ui_action", "idle_reset", nullptr, 1},
    {1, 2, "exception", "Wheel", nullptr, "SIGSEGV", nullptr, 2},
    {2, 2, "exception", "Home", nullptr, "terminate", nullptr, 1},
};

// Shopper visits: the screens seen in turn, in one language, `count` times.
struct Visits {
    int kiosk;
    int day;
    const char* language;
    std::vector<const char*> screens;
    int count;
};
const std::vector<Visits>& visits()
{
    // After Home come Direct Search 2 + 1 = 3 times, Wheel twice and Style once, six roads in all.
    // The last two visits are on the same kiosk and day, one right after the other, so a new Intro
    // has to count as a new session.
    static const std::vector<Visits> list = {
        {0, 0, "en", {"Intro", "Home", "Direct Search"}, 2},
        {1, 0, "fr", {"Intro", "Home", "Wheel"}, 2},
        {2, 2, "fr", {"Intro", "Home", "Direct Search", "Fragrance View"}, 1},
        {2, 2, "nl", {"Intro", "Home", "Style"}, 1},
    };
    return list;
}

// Ten in the morning UTC on the given day plus `second` seconds, in milliseconds since the epoch.
qint64 timeOf(int day, int second)
{
    return QDateTime::fromString(QString::fromLatin1(kDays[day]) + QStringLiteral("T10:00:00Z"), Qt::ISODate).toMSecsSinceEpoch() + qint64(second) * 1000;
}

// Each kiosk's hits as one batch, in the order they happened (ids growing).
std::vector<Batch> handMadeBatches()
{
    std::vector<Batch> batches;
    for (const Kiosk& kiosk : kKiosks)
        batches.push_back({QString::fromLatin1(kiosk.id), 0, 0, QString::fromLatin1(kiosk.device), QString::fromLatin1(kiosk.store),
                           QString::fromLatin1(kiosk.app), QString::fromLatin1(kiosk.catalogue), {}});
    // Only the first batch reports dropped hits, and it is also the one filled() sends twice, so
    // adding them again would show as 6 in the fleet report.
    batches[0].droppedHits = 3;
    std::vector<std::pair<int, IncomingHit>> all;
    // Runs on through visits and events without starting again for a new day or kiosk, so no two
    // hits share a time. The visits use seconds 1 to 19 and the events 20 to 62, which is where
    // the last-seen times in the fleet test come from: kiosk-a's final hits are the three Oud
    // Sombre ones at 32 to 34, hence 10:00:34.
    int second = 0;
    for (const Visits& visit : visits()) {
        for (int i = 0; i < visit.count; ++i) {
            for (const char* screen : visit.screens) {
                IncomingHit hit;
                hit.time = timeOf(visit.day, ++second);
                hit.type = QStringLiteral("screenview");
                hit.screenName = QString::fromLatin1(screen);
                hit.language = QString::fromLatin1(visit.language);
                all.emplace_back(visit.kiosk, hit);
            }
        }
    }
    for (const Events& events : kEvents) {
        for (int i = 0; i < events.count; ++i) {
            IncomingHit hit;
            hit.time = timeOf(events.day, ++second);
            hit.type = QString::fromLatin1(events.type);
            hit.screenName = QString::fromLatin1(events.screen);
            hit.category = events.category ? QString::fromLatin1(events.category) : QString();
            hit.action = QString::fromLatin1(events.action);
            // A view carries its action as the label and the fragrance in the fragrance_name
            // field, so a report that took the label would list "fragrance_viewed" as a fragrance.
            if (hit.category == QLatin1String("fragrance_viewed")) {
                hit.label = hit.action;
                hit.fields = {{QStringLiteral("fragrance_name"), QString::fromLatin1(events.label)}};
            } else if (events.label) {
                hit.label = QString::fromLatin1(events.label);
            }
            all.emplace_back(events.kiosk, hit);
        }
    }
    // The hits were made table by table, not day by day: kiosk-a's Oud Sombre asks of the 12th
    // come before its Rose Absolue views of the 4th. Sorting first lets the ids grow with time.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second.time < b.second.time; });
    for (auto& [kiosk, hit] : all) {
        // Ids start at 1 for each kiosk, so different kiosks send the same ids. Storing must tell
        // hits apart by kiosk as well as id, or later batches would be taken for repeats.
        hit.id = qint64(batches[size_t(kiosk)].hits.size()) + 1;
        batches[size_t(kiosk)].hits.push_back(hit);
    }
    return batches;
}

// A table's rows as "cell|cell|…" lines.
QStringList lines(const ReportPage& page, const char* table)
{
    QStringList found;
    // A missing table gives a line saying so rather than an empty list, which a test expecting no
    // rows would accept.
    const ReportTable* each = page.table(QString::fromLatin1(table));
    if (!each)
        return {QStringLiteral("no table %1").arg(QLatin1String(table))};
    for (const SqlRow& row : each->rows) {
        QStringList cells;
        for (const SqlValue& cell : row)
            cells.append(textOf(cell));
        found.append(cells.join(u'|'));
    }
    return found;
}

// Half an hour after the last hits, the shops open.
const FleetRules kNoon{QDateTime::fromString(QStringLiteral("2027-01-12T10:30:00Z"), Qt::ISODate).toMSecsSinceEpoch(), 9, 19, QTimeZone::utc()};

// Opens `database`, migrates it and stores the hand-made hits, the first batch twice.
std::unique_ptr<SqlConnection> filled(const QString& database)
{
    // EXPECT is used here because the fatal ASSERT macros can't be used in a function that returns
    // a value. The callers check the pointer themselves before going on.
    QString error;
    std::unique_ptr<SqlConnection> db = SqlConnection::open(database, &error);
    EXPECT_TRUE(db) << error.toStdString();
    if (!db)
        return nullptr;
    EXPECT_TRUE(Schema::migrate(*db, &error)) << error.toStdString();
    const std::vector<Batch> batches = handMadeBatches();
    for (const Batch& batch : batches) {
        const std::optional<StoreOutcome> outcome = storeBatch(*db, batch, kNoon.now, &error);
        EXPECT_TRUE(outcome) << error.toStdString();
        // A failed store counts as -1, which can't equal a batch's size, so the check fails
        // without reading an empty optional.
        EXPECT_EQ(outcome ? outcome->stored : -1, int(batch.hits.size()));
    }
    // The answer to the first was lost: the kiosk sends it again.
    const std::optional<StoreOutcome> again = storeBatch(*db, batches.front(), kNoon.now, &error);
    EXPECT_TRUE(again && again->stored == 0 && again->repeated == int(batches.front().hits.size()));
    return db;
}

// Every page's JSON for a few filters: the answers an engine gives.
QStringList everyAnswer(SqlConnection& db)
{
    // The whole month, one store, a range that starts inside a week, and a month without hits, so
    // empty pages are compared too. With three pages each this makes twelve answers.
    const ReportFilter filters[] = {
        {QStringLiteral("2027-01-01"), QStringLiteral("2027-01-31"), {}},
        {QStringLiteral("2027-01-01"), QStringLiteral("2027-01-31"), QStringLiteral("PARIS")},
        {QStringLiteral("2027-01-05"), QStringLiteral("2027-01-12"), QStringLiteral("LYON")},
        {QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"), {}},
    };
    QStringList answers;
    for (const ReportFilter& filter : filters) {
        answers.append(QString::fromUtf8(pageJson(demandPage(db, filter), filter)));
        answers.append(QString::fromUtf8(pageJson(journeysPage(db, filter), filter)));
        answers.append(QString::fromUtf8(pageJson(fleetPage(db, filter, kNoon), filter)));
    }
    return answers;
}

class ReportTest : public testing::Test {
protected:
    // Must stay above `db`: members are set up in this order, and the database's path comes from
    // `home`. They are destroyed in reverse, so the connection closes first. Each test gets a
    // fixture, and so a database, of its own.
    test::TemporaryHome home;
    std::unique_ptr<SqlConnection> db = filled(home.filePath(QStringLiteral("insights.sqlite")));
    const ReportFilter january{QStringLiteral("2027-01-01"), QStringLiteral("2027-01-31"), {}};
};

TEST_F(ReportTest, DemandCountsAsksSearchesViewsAndSharesPerFragranceStoreAndDay)
{
    ASSERT_TRUE(db);
    const ReportPage all = demandPage(*db, january);
    // The columns after the name are asks, days and stores. Oud Sombre was asked for 2 + 3 = 5
    // times on two days, in LYON alone.
    EXPECT_EQ(lines(all, "out_of_stock"), (QStringList{"Ambre Nuit|7|2|2", "Oud Sombre|5|2|1", "Iris Pale|3|1|1"}));
    // The weekly rows add up to the totals above, Ambre Nuit's 3 and 4 to its 7, and are ordered
    // by name and then week, not by count.
    EXPECT_EQ(lines(all, "out_of_stock_weeks"),
              (QStringList{"Ambre Nuit|2027-W01|3", "Ambre Nuit|2027-W02|4", "Iris Pale|2027-W01|3", "Oud Sombre|2027-W01|2", "Oud Sombre|2027-W02|3"}));
    EXPECT_EQ(lines(all, "unmatched_searches"), (QStringList{"VANILLE NOIRE|3|2", "CHYPRE|1|1"}));
    // Asks for a fragrance that isn't stocked count here as well, marked "no". Rose Absolue has 4
    // + 5 = 9 real views, and its shares are not added.
    EXPECT_EQ(lines(all, "most_viewed"), (QStringList{"Rose Absolue|9|yes", "Ambre Nuit|7|no", "Oud Sombre|5|no", "Iris Pale|3|no", "Cedar Lullaby|2|yes"}));
    // Emails come first, then prints; a fragrance shared in one way only still gets a row, with 0
    // for the other.
    EXPECT_EQ(lines(all, "shares"), (QStringList{"Cedar Lullaby|0|4", "Rose Absolue|2|1"}));

    const ReportPage paris = demandPage(*db, {january.from, january.to, QStringLiteral("PARIS")});
    EXPECT_EQ(lines(paris, "out_of_stock"), (QStringList{"Ambre Nuit|6|2|1", "Iris Pale|3|1|1"}));
    EXPECT_EQ(lines(paris, "unmatched_searches"), (QStringList{"VANILLE NOIRE|2|1", "CHYPRE|1|1"}));
    // A whole week (the 11th to the 17th) and the days before it in the week the range cuts.
    const ReportPage fortnight = demandPage(*db, {QStringLiteral("2027-01-05"), QStringLiteral("2027-01-17"), {}});
    // Starting on the 5th leaves out the three Ambre Nuit asks of the 4th, so 7 becomes 4 and Oud
    // Sombre, with all its 5 inside the range, moves to the top.
    EXPECT_EQ(lines(fortnight, "out_of_stock"), (QStringList{"Oud Sombre|5|2|1", "Ambre Nuit|4|1|1", "Iris Pale|3|1|1"}));
    // Both ends of a range are included, so the same date twice means that one day.
    const ReportPage twelfth = demandPage(*db, {QStringLiteral("2027-01-12"), QStringLiteral("2027-01-12"), {}});
    EXPECT_EQ(lines(twelfth, "out_of_stock"), (QStringList{"Ambre Nuit|4|1|1", "Oud Sombre|3|1|1"}));
    EXPECT_EQ(lines(twelfth, "shares"), (QStringList{"Cedar Lullaby|0|4"}));
    const ReportPage empty = demandPage(*db, {QStringLiteral("2026-06-01"), QStringLiteral("2026-06-30"), {}});
    for (const ReportTable& table : empty.tables)
        EXPECT_TRUE(table.rows.empty()) << table.name.toStdString();
}

TEST_F(ReportTest, JourneysCountRoadsFromHomeLeavingScreensSessionsAndLanguages)
{
    ASSERT_TRUE(db);
    const ReportPage all = journeysPage(*db, january);
    // Shares of the six roads, cut and not rounded to one decimal: 1 of 6 is 16.66…, shown as
    // 16.6.
    EXPECT_EQ(lines(all, "roads"), (QStringList{"Direct Search|3|50.0", "Wheel|2|33.3", "Style|1|16.6"}));
    // Taken from the idle_reset events and the screen they happened on, not from the last screen
    // of a visit.
    EXPECT_EQ(lines(all, "leaving"), (QStringList{"Wheel|2", "Not Stocked|1"}));
    // Two visits in LYON and two in PARIS make the 4 of the first day. The 5th has events but no
    // screen views, so it has no row.
    EXPECT_EQ(lines(all, "sessions"), (QStringList{"2027-01-04|4", "2027-01-12|2"}));
    // Screen views are counted, not visits: French has 2 visits of 3 screens and one of 4, which
    // makes 10.
    EXPECT_EQ(lines(all, "languages"), (QStringList{"fr|10", "en|6", "nl|3"}));
    const ReportPage lyon = journeysPage(*db, {january.from, january.to, QStringLiteral("LYON")});
    // The percentages are taken within the filtered store, so LYON's only road is 100.0 and not
    // its part of the six.
    EXPECT_EQ(lines(lyon, "roads"), (QStringList{"Direct Search|2|100.0"}));
    EXPECT_EQ(lines(lyon, "sessions"), (QStringList{"2027-01-04|2"}));
}

TEST_F(ReportTest, FleetFlagsOutdatedCataloguesAndSilentKiosksAndGroupsCrashes)
{
    ASSERT_TRUE(db);
    const ReportPage fleet = fleetPage(*db, january, kNoon);
    // Joined into one string, so a failure prints the rows as readable text. The columns checked
    // further down include the eighth, the silent flag, which is "no" here because the last hits
    // are about half an hour old.
    EXPECT_EQ(lines(fleet, "kiosks").join(u'\n').toStdString(), QStringList({
        "LYON|Till 1|kiosk-a|0.1|2027-01-01T06:00:00Z|no|2027-01-12T10:00:34Z|no|0|3",  // dropped once, though sent twice
        "PARIS|Entrance|kiosk-b|0.1|2026-12-01T06:00:00Z|yes|2027-01-12T10:01:01Z|no|0|0",
        "PARIS|Window|kiosk-c|0.0.9|2027-01-01T06:00:00Z|no|2027-01-12T10:01:02Z|no|0|0",
    }).join(u'\n').toStdString());
    // The last two columns are crashes and kiosks: kiosk-b crashed twice with SIGSEGV, which is 2
    // crashes on 1 kiosk.
    EXPECT_EQ(lines(fleet, "crashes"), (QStringList{"SIGSEGV|Wheel|2|1", "terminate|Home|1|1"}));

    // Three hours on, in opening hours, every kiosk is silent; at night none is.
    FleetRules later = kNoon;
    // `later` moves on from step to step: 13:30 on the 12th, then 21:30, past the closing hour of
    // 19, then 21:30 on the 19th. Section 7 of a line, counted from 0, is the silent flag.
    later.now += qint64(3) * 60 * 60 * 1000;
    for (const QString& line : lines(fleetPage(*db, january, later), "kiosks"))
        EXPECT_TRUE(line.section(u'|', 7, 7) == QLatin1String("yes")) << line.toStdString();
    later.now += qint64(8) * 60 * 60 * 1000;
    for (const QString& line : lines(fleetPage(*db, january, later), "kiosks"))
        EXPECT_TRUE(line.section(u'|', 7, 7) == QLatin1String("no")) << line.toStdString();
    // A week on, the crashes are gone.
    later.now += qint64(7) * 24 * 60 * 60 * 1000;
    // The date filter still covers the crashes of the 12th, so it is the distance from `now` that
    // empties this table.
    EXPECT_EQ(lines(fleetPage(*db, january, later), "crashes"), QStringList());
    EXPECT_EQ(lines(fleetPage(*db, {january.from, january.to, QStringLiteral("LYON")}, kNoon), "kiosks").size(), 1);
}

TEST_F(ReportTest, TablesAsCsvAndJson)
{
    ASSERT_TRUE(db);
    const ReportPage demand = demandPage(*db, january);
    EXPECT_EQ(tableCsv(*demand.table(QStringLiteral("unmatched_searches"))), QByteArray("term,searches,stores\r\nVANILLE NOIRE,3,2\r\nCHYPRE,1,1\r\n"));
    // Text with a comma or quotes is quoted and its quotes doubled. Text starting with "=" gets an
    // apostrophe so a spreadsheet doesn't run it as a formula, while the number -2 must stay as it
    // is despite its leading minus.
    const ReportTable awkward{QStringLiteral("t"), {QStringLiteral("name"), QStringLiteral("n")},
                              {{QStringLiteral("Eau, \"fraîche\""), qint64(-2)}, {QStringLiteral("=HYPERLINK(1)"), qint64(1)}}};
    EXPECT_EQ(tableCsv(awkward), QByteArray("name,n\r\n\"Eau, \"\"fraîche\"\"\",-2\r\n'=HYPERLINK(1),1\r\n"));
    const QByteArray json = pageJson(demand, january);
    EXPECT_TRUE(json.contains(R"("unmatched_searches":{"columns":["term","searches","stores"],"rows":[["VANILLE NOIRE",3,2],["CHYPRE",1,1]]})")) << json.toStdString();
}

// The same hits on PostgreSQL (a server of the test's own) give every page the same answer.
TEST_F(ReportTest, PostgresqlAnswersEveryReportAsSqliteDoes)
{
    ASSERT_TRUE(db);
    // Declared before the connection, so the connection closes first and the server stops after
    // it.
    test::PostgresServer server;
    ASSERT_TRUE(server.isRunning()) << server.problem().toStdString();
    const QString url = server.createDatabase(QStringLiteral("insights"));
    ASSERT_FALSE(url.isEmpty()) << server.problem().toStdString();
    const std::unique_ptr<SqlConnection> postgres = filled(url);
    ASSERT_TRUE(postgres);
    // Hits went to one partition per month.
    const std::vector<SqlRow> partitions = postgres->rows(QStringLiteral("SELECT relname FROM pg_class WHERE relkind = 'r' AND relname LIKE 'hits_2%' ORDER BY relname"));
    // The three days are all in January 2027, so one monthly table is expected. The query's
    // relkind 'r' keeps to ordinary tables and leaves out a partitioned parent.
    ASSERT_EQ(partitions.size(), 1u);
    EXPECT_EQ(textOf(partitions.front().front()), QStringLiteral("hits_2027_01"));
    const QStringList onSqlite = everyAnswer(*db);
    const QStringList onPostgres = everyAnswer(*postgres);
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(onSqlite.size(), onPostgres.size());
    for (qsizetype i = 0; i < onSqlite.size(); ++i)
        EXPECT_EQ(onPostgres[i].toStdString(), onSqlite[i].toStdString());
}

TEST(SchemaTest, MigrationsRunOnceAndANewerDatabaseIsRefused)
{
    test::TemporaryHome home;
    QString error;
    std::unique_ptr<SqlConnection> db = SqlConnection::open(home.filePath(QStringLiteral("i.sqlite")), &error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(Schema::appliedVersion(*db), 0);
    ASSERT_TRUE(Schema::migrate(*db, &error)) << error.toStdString();
    EXPECT_EQ(Schema::appliedVersion(*db), Schema::latestVersion());
    ASSERT_TRUE(Schema::migrate(*db, &error)) << error.toStdString();
    // One row per migration: the second migrate() succeeded without recording a migration again.
    EXPECT_EQ(integerOf(db->rows(QStringLiteral("SELECT COUNT(*) FROM schema_migrations")).front().front()), Schema::latestVersion());
    // A row one above the latest stands for a database that a newer program has migrated;
    // migrate() must then refuse and name both numbers.
    ASSERT_TRUE(db->query(QStringLiteral("INSERT INTO schema_migrations VALUES (?1, 0)"), {qint64(Schema::latestVersion() + 1)}));
    EXPECT_FALSE(Schema::migrate(*db, &error));
    EXPECT_EQ(error, QStringLiteral("the database is at migration %1, newer than this program's %2").arg(Schema::latestVersion() + 1).arg(Schema::latestVersion()));
}

} // namespace
} // namespace olvy::insights
