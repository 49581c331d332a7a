#include "../ui/FinderAutomation.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace olvy {
namespace {

// A kiosk whose shop speaks Dutch and which resets after eight idle seconds, warning at half
// of them: long enough that a loaded test machine never idles between two of the test's own steps.
class IdleResetTest : public FinderAutomationTest {
protected:
    QStringList launchArguments() const override { return {QStringLiteral("--kiosk")}; }
    QList<std::pair<QString, QString>> configurationEntries() const override
    {
        return {{QStringLiteral("idle_reset_seconds"), QStringLiteral("<real>8</real>")},
            {QStringLiteral("default_language"), QStringLiteral("<string>nl</string>")}};
    }
    QString scene() { return send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(); }
    bool showsText(const QString& text) { return !nodes(has("text", text)).isEmpty(); }
    bool warningShown() { return !nodes(has("name", QStringLiteral("idleWarning"))).isEmpty(); }
    // The texts of the warning, once it is up.
    QStringList warningTexts()
    {
        QStringList texts;
        QList<QJsonObject> labels;
        const auto withText = [](const QJsonObject& node) { return !node.value(QStringLiteral("text")).toString().isEmpty(); };
        for (const QJsonObject& warning : nodes(has("name", QStringLiteral("idleWarning"))))
            collect(warning, withText, labels);
        for (const QJsonObject& label : labels)
            texts.append(label.value(QStringLiteral("text")).toString());
        return texts;
    }
    // Quits the program and returns what it logged.
    QString log()
    {
        quit();
        return QString::fromUtf8(app.readAllStandardError());
    }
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
    const QString text = log();
    EXPECT_EQ(text.count(QStringLiteral("Idle for 8 s: back to the first screen in \"nl\"")), 1) << text.toStdString();
    // Reported under the screen and the language the shopper left, the next screens in the shop's.
    EXPECT_EQ(outboxRows(home, "select screen_name, language from hits where action = 'idle_reset'"),
        QStringList{QStringLiteral("Direct Search | fr")});
    EXPECT_EQ(outboxRows(home, "select screen_name, language from hits where type = 'screenview' order by id desc limit 1"),
        QStringList{QStringLiteral("Direct Search | nl")});
}

TEST_F(IdleResetTest, StillThereCountsDownAndATouchKeepsWhatTheShopperTyped)
{
    // A German shopper half-way through an e-mail of the fragrance the till opened.
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("tag", QStringLiteral("103"))));
    ASSERT_TRUE(send(QStringLiteral("open-url olvy:open?code=8710041001110")).value(QStringLiteral("handled")).toBool());
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_EQ(scene(), QStringLiteral("fragrance_detail_view"));
    ASSERT_TRUE(tap(has("name", QStringLiteral("shareButton"))));
    ASSERT_TRUE(tap(has("name", QStringLiteral("emailButton"))));
    ASSERT_TRUE(ok(QStringLiteral("type anna.b@exam")));
    EXPECT_FALSE(warningShown()) << "no warning while the shopper is busy";

    ASSERT_TRUE(QTest::qWaitFor([this] { return warningShown(); }, 30000));
    const QStringList texts = warningTexts();
    ASSERT_EQ(texts.size(), 3) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.at(0), QStringLiteral("Noch da?"));
    EXPECT_EQ(texts.at(1), QStringLiteral("Berühren Sie den Bildschirm, um weiterzumachen."));
    const QRegularExpression countdown(QStringLiteral("^Neustart in ([1-4]) s$"));
    EXPECT_TRUE(countdown.match(texts.at(2)).hasMatch()) << texts.at(2).toStdString();
    screenshot(QStringLiteral("idle-warning-de"));
    // The seconds count down while it is up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return warningShown() && warningTexts().value(2) != texts.at(2); }, 5000));

    // A touch on the warning, over the keyboard's keys, takes it away and types nothing.
    const QList<QJsonObject> keyboard = nodes(has("class", QStringLiteral("KeyboardView")));
    ASSERT_EQ(keyboard.size(), 1);
    const QPointF key = frameOf(keyboard.first()).center();
    ASSERT_TRUE(ok(QStringLiteral("tap %1 %2").arg(key.x()).arg(key.y())) && ok(QStringLiteral("idle")));
    EXPECT_FALSE(warningShown());
    EXPECT_FALSE(nodes(has("name", QStringLiteral("mailAddress"))).isEmpty()) << "the composer stays";
    EXPECT_TRUE(showsText(QStringLiteral("anna.b@exam")));
    ASSERT_TRUE(ok(QStringLiteral("type ple.com")));
    EXPECT_TRUE(showsText(QStringLiteral("anna.b@example.com"))) << "the address keeps the focus";

    // Left again: the warning, then the first screen, the composer and its address gone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return warningShown(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return scene() == QLatin1String("intro"); }, 30000));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    EXPECT_FALSE(warningShown());
    EXPECT_FALSE(showsText(QStringLiteral("anna.b@example.com")));
    EXPECT_TRUE(showsText(QStringLiteral("Welkom bij MAISON VERBENA")));
    EXPECT_EQ(log().count(QStringLiteral("Idle for 8 s")), 1);
}

TEST_F(IdleResetTest, ATillHandOverAndItsAlertStartTheClockOfAnUntouchedKiosk)
{
    // Nobody has touched the kiosk: the till opens a code that names nothing, and walks away.
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(send(QStringLiteral("open-url olvy:open?code=0000000000000")).value(QStringLiteral("handled")).toBool());
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(showsText(QStringLiteral("Geen overeenkomende geur")));

    ASSERT_TRUE(QTest::qWaitFor([this] { return warningShown(); }, 30000));
    EXPECT_EQ(warningTexts().value(0), QStringLiteral("Bent u er nog?"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !showsText(QStringLiteral("Geen overeenkomende geur")); }, 30000));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    EXPECT_FALSE(warningShown());
    EXPECT_EQ(scene(), QStringLiteral("intro"));
    EXPECT_EQ(log().count(QStringLiteral("Idle for 8 s: back to the first screen in \"nl\"")), 1);
}

TEST_F(IdleResetTest, ARelaunchStartsInTheShopLanguage)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("tag", QStringLiteral("103")))); // German
    EXPECT_TRUE(showsText(QStringLiteral("Willkommen bei MAISON VERBENA")));
    quit();
    launch();
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    EXPECT_TRUE(showsText(QStringLiteral("Welkom bij MAISON VERBENA")));
}

// The first screen of a launch is reported, as every later one.
TEST_F(FinderAutomationTest, LaunchReportsTheIntroScreenView)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    quit();
    EXPECT_EQ(outboxRows(home, "select screen_name from hits where type = 'screenview' order by id"),
        (QStringList{QStringLiteral("Intro"), QStringLiteral("Home")}));
}

} // namespace
} // namespace olvy
