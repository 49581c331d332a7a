#include "FinderAutomation.h"
#include "platform/ui/InstanceChannel.h"

#include <QFile>
#include <QLocalSocket>

namespace olvy {
namespace {

// The real olvy-finder on its gallery of every view.
class AutomationTest : public FinderAutomationTest {
protected:
    QStringList launchArguments() const override { return {QStringLiteral("--gallery")}; }

    // The first node of the tree for which `match` holds, depth first.
    static QJsonObject find(const QJsonObject& node, const std::function<bool(const QJsonObject&)>& match)
    {
        if (match(node))
            return node;
        for (const QJsonValue child : node.value(QStringLiteral("children")).toArray()) {
            QJsonObject found = find(child.toObject(), match);
            if (!found.isEmpty())
                return found;
        }
        return {};
    }
    QJsonObject tree() { return send(QStringLiteral("tree")).value(QStringLiteral("tree")).toObject(); }
    QJsonObject nodeWithText(const QString& text)
    {
        return find(tree(), [&](const QJsonObject& node) { return node.value(QStringLiteral("text")).toString() == text; });
    }
    bool logShows(const QString& line, int times = 1)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            log += QString::fromUtf8(app.readAllStandardError());
            if (log.count(line) >= times)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    QString log;
};

TEST_F(AutomationTest, DrivesTheRealApplicationAsAPersonWould)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));

    // The tree: the gallery's views with class, tag, frame and text.
    const QJsonObject field = find(tree(), [](const QJsonObject& node) {
        return node.value(QStringLiteral("class")).toString() == QLatin1String("TextField");
    });
    ASSERT_FALSE(field.isEmpty());
    EXPECT_EQ(field.value(QStringLiteral("text")).toString(), QStringLiteral("Search by scent"));
    EXPECT_EQ(field.value(QStringLiteral("frame")).toArray(), (QJsonArray{540, 264, 300, 44}));

    // Typing goes to the focused field; backspace takes the last letter back.
    ASSERT_TRUE(ok(QStringLiteral("type rose")));
    ASSERT_TRUE(ok(QStringLiteral("key backspace")));
    EXPECT_FALSE(nodeWithText(QStringLiteral("Typed: ros")).isEmpty());

    // A tap on tile 3 reports its tag.
    const QJsonObject tile = find(tree(), [](const QJsonObject& node) {
        return node.value(QStringLiteral("class")).toString() == QLatin1String("Button") && node.value(QStringLiteral("tag")).toInt() == 3;
    });
    ASSERT_FALSE(tile.isEmpty());
    // The tile takes touches through its recogniser; the field, a control, has none.
    EXPECT_TRUE(tile.value(QStringLiteral("gestures")).toBool());
    EXPECT_FALSE(field.contains(QStringLiteral("gestures")));
    const QJsonArray frame = tile.value(QStringLiteral("frame")).toArray();
    ASSERT_TRUE(ok(QStringLiteral("tap %1 %2").arg(frame[0].toDouble() + 20).arg(frame[1].toDouble() + 20)));
    EXPECT_FALSE(nodeWithText(QStringLiteral("Tapped tile 3")).isEmpty());

    // A drag over the table scrolls it; idle waits until it has come to rest.
    ASSERT_TRUE(ok(QStringLiteral("drag 200 700 200 500 150")));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    EXPECT_TRUE(nodeWithText(QStringLiteral("Amber 1")).isEmpty() || !nodeWithText(QStringLiteral("Cedar 13")).isEmpty());

    const QString shot = home.filePath(QStringLiteral("gallery.png"));
    ASSERT_TRUE(ok(QStringLiteral("screenshot ") + shot));
    const QImage image(shot);
    EXPECT_EQ(image.size(), QSize(1024, 768));
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::black)) << "the navigation bar";

    // Leaving and regaining the foreground: the return runs the data check again.
    ASSERT_TRUE(ok(QStringLiteral("background")));
    ASSERT_TRUE(ok(QStringLiteral("foreground")));
    EXPECT_TRUE(logShows(QStringLiteral("we failed, but we don't really care... much"), 2));

    EXPECT_FALSE(ok(QStringLiteral("open-url https://example.com/")));
    ASSERT_TRUE(ok(QStringLiteral("open-url olvy://open?code=4711")));
    EXPECT_TRUE(logShows(QStringLiteral("opening olvy://open?code=4711")));

    // A second start with an address hands it over and leaves at once.
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(OLVY_FINDER_BINARY), {QStringLiteral("olvy://open?code=0815")});
    ASSERT_TRUE(test::finishedCleanly(second));
    EXPECT_TRUE(logShows(QStringLiteral("opening olvy://open?code=0815")));
    EXPECT_TRUE(logShows(QStringLiteral("hand-over from a second start: open olvy://open?code=0815")));

    // A message longer than any address is refused whole: its tail never runs as a command of
    // its own (the tail here starts where a reader of 4,111-byte pieces would cut).
    {
        const QByteArray previousHome = qgetenv("OLVY_HOME");
        qputenv("OLVY_HOME", QFile::encodeName(home.path()));
        const QString instance = InstanceChannel::serverName();
        qputenv("OLVY_HOME", previousHome);
        QLocalSocket sender;
        sender.connectToServer(instance);
        ASSERT_TRUE(sender.waitForConnected(5000)) << instance.toStdString();
        QByteArray message = "open olvy://open?code=1&pad=";
        message += QByteArray(4111 - message.size(), 'p') + "open olvy://open?code=666\n";
        sender.write(message);
        sender.waitForBytesWritten(5000);
        EXPECT_TRUE(logShows(QStringLiteral("hand-over message longer than 4112 bytes refused")));
        EXPECT_FALSE(log.contains(QStringLiteral("code=666")));
    }

    EXPECT_FALSE(ok(QStringLiteral("fly away")));
    quit();
}

} // namespace
} // namespace olvy
