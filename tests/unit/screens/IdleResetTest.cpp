#include "../ui/FinderAutomation.h"

#include <sqlite3.h>

namespace olvy {
namespace {

// A kiosk whose shop speaks Dutch and which resets after three idle seconds: long enough that
// a loaded test machine never idles between two of the test's own steps.
class IdleResetTest : public FinderAutomationTest {
protected:
    QStringList launchArguments() const override { return {QStringLiteral("--kiosk")}; }
    QList<std::pair<QString, QString>> configurationEntries() const override
    {
        return {{QStringLiteral("idle_reset_seconds"), QStringLiteral("<real>3</real>")},
            {QStringLiteral("default_language"), QStringLiteral("<string>nl</string>")}};
    }
    QString scene() { return send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(); }
    bool showsText(const QString& text) { return !nodes(has("text", text)).isEmpty(); }
};

// The rows `sql` selects from the kiosk's analytics outbox, each row's columns joined by " | ".
QStringList outboxRows(const QTemporaryDir& home, const char* sql)
{
    QStringList rows;
    sqlite3* outbox = nullptr;
    const QByteArray path = QFile::encodeName(home.filePath(QStringLiteral("Documents/analytics_outbox.sqlite")));
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(path.constData(), &outbox, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(outbox, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                columns.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            rows.append(columns.join(QLatin1String(" | ")));
        }
    } else {
        ADD_FAILURE() << "can't read the outbox: " << sqlite3_errmsg(outbox);
    }
    sqlite3_finalize(statement);
    sqlite3_close(outbox);
    return rows;
}

TEST_F(IdleResetTest, IdleKioskGoesBackToTheIntroInTheShopLanguage)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    EXPECT_TRUE(showsText(QStringLiteral("Welkom bij MAISON VERBENA"))) << "a launch starts in the shop's language";

    // A French shopper searches, keyboard up, and walks away.
    ASSERT_TRUE(tap(has("tag", QStringLiteral("102"))));
    ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_match"))));
    ASSERT_TRUE(ok(QStringLiteral("type rouge")));
    ASSERT_FALSE(nodes(has("class", QStringLiteral("KeyboardView"))).isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([this] { return scene() == QLatin1String("intro"); }, 30000));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    EXPECT_TRUE(showsText(QStringLiteral("Welkom bij MAISON VERBENA")));
    EXPECT_TRUE(nodes(has("class", QStringLiteral("KeyboardView"))).isEmpty());

    // The next shopper starts afresh: no search text is left.
    ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_match"))));
    EXPECT_TRUE(nodes(has("text", QStringLiteral("rouge"))).isEmpty());
    ASSERT_TRUE(ok(QStringLiteral("quit")));
    ASSERT_TRUE(app.waitForFinished(10000));
    const QString log = QString::fromUtf8(app.readAllStandardError());
    EXPECT_EQ(log.count(QStringLiteral("Idle for 3 s: back to the first screen in \"nl\"")), 1) << log.toStdString();
    // Reported under the screen and the language the shopper left, the next screens in the shop's.
    EXPECT_EQ(outboxRows(home, "select screen_name, language from hits where action = 'idle_reset'"),
        QStringList{QStringLiteral("Direct Search | fr")});
    EXPECT_EQ(outboxRows(home, "select screen_name, language from hits where type = 'screenview' order by id desc limit 1"),
        QStringList{QStringLiteral("Direct Search | nl")});
}

TEST_F(IdleResetTest, ARelaunchStartsInTheShopLanguage)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("tag", QStringLiteral("103")))); // German
    EXPECT_TRUE(showsText(QStringLiteral("Willkommen bei MAISON VERBENA")));
    ASSERT_TRUE(ok(QStringLiteral("quit")));
    ASSERT_TRUE(app.waitForFinished(10000));
    launch();
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    EXPECT_TRUE(showsText(QStringLiteral("Welkom bij MAISON VERBENA")));
}

// The first screen of a launch is reported, as every later one.
TEST_F(FinderAutomationTest, LaunchReportsTheIntroScreenView)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    ASSERT_TRUE(ok(QStringLiteral("quit")));
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(outboxRows(home, "select screen_name from hits where type = 'screenview' order by id"),
        (QStringList{QStringLiteral("Intro"), QStringLiteral("Home")}));
}

} // namespace
} // namespace olvy
