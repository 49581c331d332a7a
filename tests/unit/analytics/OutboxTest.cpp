/*
 * Checks that hits survive in the outbox's SQLite file from one opening to the next, and that a
 * file in a bad or earlier state still ends in a working outbox. The tests append hits built by
 * eventHit, read them back with oldest or count, and compare. Where a later opening matters, an
 * inner block destroys the first object before the file is opened again or handed to another
 * process. Two tests write the file themselves, one with broken bytes and one with an earlier
 * table layout, before the outbox opens it.
 */
#include "platform/analytics/Outbox.h"
#include "platform/foundation/SystemLog.h"
#include "platform/sqlite/SqliteDatabase.h"

#include "AnalyticsTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace olvy {
namespace {

// Leaves screen name, language and value unset, so a test can see whether unset comes back as
// unset. The time is in milliseconds: 1700000000123 is 2023-11-14T22:13:20.123Z, the very text the
// reader tool test expects.
Hit eventHit(const QString& label)
{
    Hit hit;
    hit.time = 1700000000123;
    hit.trackingId = QStringLiteral("UA-1");
    hit.category = QStringLiteral("ui_action");
    hit.action = QStringLiteral("out_of_stock");
    hit.label = label;
    return hit;
}

// Members are initialised in the order of their declaration, so home has to stay above path, whose
// initialiser calls it.
class OutboxTest : public testing::Test {
protected:
    test::TemporaryHome home;
    QString path = home.filePath(QStringLiteral("outbox.sqlite"));
};

TEST_F(OutboxTest, KeepsEveryFieldOfAHit)
{
    Hit hit = eventHit(QStringLiteral("Angel"));
    hit.screenName = QStringLiteral("Not Stocked");
    hit.language = QStringLiteral("fr");
    hit.value = -7;
    hit.fields = {{QStringLiteral("brand_name"), QStringLiteral("Mugler")}};
    {
        Outbox outbox(path);
        ASSERT_TRUE(outbox.append({hit, eventHit(QStringLiteral("Alien"))}));
    }
    const Outbox reopened(path);
    const std::vector<Hit> stored = reopened.oldest(10);
    ASSERT_EQ(stored.size(), 2u);
    // The id is given by the store; the hit that went in never had one set.
    EXPECT_GT(stored[0].id, 0);
    EXPECT_EQ(stored[0].time, hit.time);
    EXPECT_EQ(stored[0].type, Hit::Type::Event);
    EXPECT_EQ(stored[0].trackingId, hit.trackingId);
    EXPECT_EQ(stored[0].screenName, hit.screenName);
    EXPECT_EQ(stored[0].language, hit.language);
    EXPECT_EQ(stored[0].category, hit.category);
    EXPECT_EQ(stored[0].action, hit.action);
    EXPECT_EQ(stored[0].label, hit.label);
    EXPECT_EQ(stored[0].value, hit.value);
    EXPECT_EQ(stored[0].fields, hit.fields);
    // The second hit set none of these, and null must not come back as an empty text or a 0.
    EXPECT_TRUE(stored[1].screenName.isNull());
    EXPECT_TRUE(stored[1].language.isNull());
    EXPECT_FALSE(stored[1].value.has_value());
}

TEST_F(OutboxTest, ADamagedOutboxIsMovedAsideAndAFreshOneServes)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The second case needs the explicit length 16: the header SQLite looks for ends in a zero
    // byte, which a length found by scanning the string would leave out. So the file starts like a
    // database and fails only after that, while the first case fails at its first byte.
    const std::vector<Case> cases = {
        {"not a database", QByteArray(9000, 'j')},
        {"a damaged header", QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\xff')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file the previous case left aside; with it still there, the search below
        // would find two instead of one.
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        // Has to exist before the outbox, since the line looked for below is written while the
        // outbox opens.
        SystemLog::Capture log;
        Outbox outbox(path);
        ASSERT_TRUE(outbox.isOpen());
        EXPECT_FALSE(outbox.installationId().isEmpty());
        EXPECT_TRUE(outbox.append({eventHit(QStringLiteral("after"))}));
        EXPECT_EQ(outbox.count(), 1);
        const QStringList aside = QDir(home.path()).entryList({QStringLiteral("outbox.sqlite.damaged-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QDir(home.path()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Moving aside must not alter the damaged file: every byte is still there.
        EXPECT_EQ(kept.readAll(), c.bytes);
        EXPECT_TRUE(log.lines().contains(QStringLiteral("analytics outbox damaged: moved aside to %1, starting a fresh one")
                                             .arg(QDir(home.path()).filePath(aside.first()))))
            << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

// An outbox written before hits carried their language keeps its waiting hits and takes new ones.
TEST_F(OutboxTest, AnEarlierOutboxGainsTheLanguageColumnAndKeepsItsHits)
{
    {
        // Closed at the end of this block, so the outbox below is the only one holding the file
        // when it adds the column.
        SqliteDatabase db(QStringLiteral("earlier outbox"));
        ASSERT_TRUE(db.open(path, SqliteDatabase::Mode::Create));
        ASSERT_TRUE(db.exec("CREATE TABLE hits (id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER NOT NULL,"
                            " type TEXT NOT NULL, tracking_id TEXT NOT NULL, installation_id TEXT NOT NULL,"
                            " screen_name TEXT, category TEXT, action TEXT, label TEXT, value INTEGER,"
                            " fields TEXT NOT NULL DEFAULT '{}', journal_key TEXT UNIQUE);"
                            "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                            "INSERT INTO meta VALUES ('installation_id', 'kiosk-1');"
                            "INSERT INTO hits (time, type, tracking_id, installation_id, label)"
                            " VALUES (1700000000000, 'event', 'UA-1', 'kiosk-1', 'Angel');"));
    }
    Outbox outbox(path);
    ASSERT_TRUE(outbox.isOpen());
    EXPECT_EQ(outbox.installationId(), QStringLiteral("kiosk-1"));
    Hit hit = eventHit(QStringLiteral("Alien"));
    hit.language = QStringLiteral("nl");
    ASSERT_TRUE(outbox.append({hit}));
    const std::vector<Hit> stored = outbox.oldest(10);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].label, QStringLiteral("Angel"));
    // The row from before the column has no language to report, so it reads as null.
    EXPECT_TRUE(stored[0].language.isNull());
    EXPECT_EQ(stored[1].language, QStringLiteral("nl"));
}

TEST_F(OutboxTest, RemovesOnlyWhatWasReadBefore)
{
    Outbox outbox(path);
    ASSERT_TRUE(outbox.append({eventHit("a"), eventHit("b"), eventHit("c")}));
    // Reads a and b. The later d gets a higher id than both, so removing through b's id leaves c
    // and d; removal goes by id and not by whatever is waiting at that moment.
    const std::vector<Hit> batch = outbox.oldest(2);
    ASSERT_TRUE(outbox.append({eventHit("d")}));  // arrives while the batch is on its way
    ASSERT_TRUE(outbox.removeThrough(batch.back().id));
    const std::vector<Hit> left = outbox.oldest(10);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].label, "c");
    EXPECT_EQ(left[1].label, "d");
}

TEST_F(OutboxTest, JournalReportsAreStoredOnce)
{
    Outbox outbox(path);
    const std::vector<std::pair<QString, Hit>> reports = {{QStringLiteral("1-2.journal:0"), eventHit("x")}};
    ASSERT_TRUE(outbox.appendOnce(reports));
    // A repeated key counts as success but adds no row, so a report may be handed over again after
    // an interrupted run.
    ASSERT_TRUE(outbox.appendOnce(reports));
    EXPECT_EQ(outbox.count(), 1);
}

TEST_F(OutboxTest, ReaderToolPrintsTheWaitingHits)
{
    {
        Outbox outbox(path);
        // With room for two, the third hit pushes out the oldest: Angel goes, Alien and Opium
        // stay, and the drop is counted in the file, where the tool finds it.
        outbox.setLimit(2);
        ASSERT_TRUE(outbox.append({eventHit("Angel"), eventHit("Alien"), eventHit("Opium")}));
    }
    QProcess tool;
    tool.start(QStringLiteral(ANALYTICS_OUTBOX_TOOL), {path});
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    const QJsonObject printed = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    EXPECT_EQ(printed.value("installation_id").toString(), Outbox(path).installationId());
    EXPECT_EQ(printed.value("dropped_hits").toInt(), 1);
    const QJsonArray hits = printed.value("hits").toArray();
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].toObject().value("label"), "Alien");
    EXPECT_EQ(hits[0].toObject().value("time"), "2023-11-14T22:13:20.123Z");

    // A path without a file must end in exit code 1, not in an empty listing.
    QProcess missing;
    missing.start(QStringLiteral(ANALYTICS_OUTBOX_TOOL), {home.filePath(QStringLiteral("none.sqlite"))});
    ASSERT_TRUE(missing.waitForFinished());
    EXPECT_EQ(missing.exitCode(), 1);
}

} // namespace
} // namespace olvy
