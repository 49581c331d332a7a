#include "../ui/FinderAutomation.h"

#include <QFile>
#include <QRectF>
#include <QtEndian>

namespace olvy {
namespace {

// A screen size of the X server the kiosk runs full screen on.
struct ScreenSize {
    int width;
    int height;
};

// What the X server shows, read from the screen file Xvfb keeps in `folder` (X window dump
// format: a header of 32-bit big-endian fields, a colour table, then rows of 32-bit pixels).
QImage shownScreen(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("Xvfb_screen0")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray dump = file.readAll();
    const auto field = [&dump](int index) { return qFromBigEndian<quint32>(dump.constData() + qsizetype(4) * index); };
    if (dump.size() < 100 || field(11) != 32)
        return {};
    const qsizetype start = qsizetype(field(0)) + qsizetype(field(19)) * 12;
    const int width = int(field(4));
    const int height = int(field(5));
    const qsizetype rowBytes = field(12);
    if (dump.size() < start + rowBytes * height)
        return {};
    return QImage(reinterpret_cast<const uchar*>(dump.constData() + start), width, height, rowBytes, QImage::Format_RGB32).copy();
}

// The real program with --kiosk, full screen on an X server of its own (Xvfb picks a free
// display; a black root, its screen kept in a file), letterboxed at each size.
class KioskKeyboardTest : public FinderAutomationTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override
    {
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-br"), QStringLiteral("-fbdir"), home.path(), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(GetParam().width).arg(GetParam().height)});
        ASSERT_TRUE(xvfb.waitForStarted(5000)) << "Xvfb is needed (scripts/setup.sh installs it)";
        while (!xvfb.canReadLine())
            ASSERT_TRUE(xvfb.waitForReadyRead(10000)) << "Xvfb gave no display";
        display = QStringLiteral(":") + QString::fromLatin1(xvfb.readLine()).trimmed();
        FinderAutomationTest::SetUp();
    }
    void TearDown() override
    {
        FinderAutomationTest::TearDown();
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    QStringList launchArguments() const override { return {QStringLiteral("--kiosk")}; }
    void adjustEnvironment(QProcessEnvironment& environment) const override
    {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
    }
    QList<QJsonObject> keys(const QString& name) { return nodes(has("name", name)); }
    QString fieldText()
    {
        const QList<QJsonObject> fields = nodes(has("class", QStringLiteral("TextField")));
        return fields.isEmpty() ? QString() : fields.first().value(QStringLiteral("text")).toString();
    }

    QProcess xvfb;
    QString display;
};

TEST_P(KioskKeyboardTest, KeysTypeTheirLettersAndTheKeyboardGoesWithTheSearch)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    EXPECT_TRUE(nodes(has("class", QStringLiteral("KeyboardView"))).isEmpty()) << "no keyboard on the intro";
    ASSERT_TRUE(tap(has("tag", QStringLiteral("102")))); // French
    ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_match"))));

    const QList<QJsonObject> panels = nodes(has("class", QStringLiteral("KeyboardView")));
    ASSERT_EQ(panels.size(), 1) << "the search field has the focus";
    EXPECT_TRUE(QRectF(0, 0, 1024, 768).contains(frameOf(panels.first()))) << "the panel lies inside the canvas";
    ASSERT_EQ(keys(QStringLiteral("spaceKey")).size(), 1);
    EXPECT_EQ(keys(QStringLiteral("spaceKey")).first().value(QStringLiteral("text")).toString(), QStringLiteral("Français"));

    // Each visible key types its own letter; the list follows the text.
    const QList<QJsonObject> letters = keys(QStringLiteral("letterKey"));
    ASSERT_EQ(letters.size(), 28) << "the French letters";
    QString typed;
    for (const QJsonObject& key : letters) {
        const QRectF frame = frameOf(key);
        ASSERT_TRUE(ok(QStringLiteral("tap %1 %2").arg(frame.center().x()).arg(frame.center().y())) && ok(QStringLiteral("idle")));
        typed += key.value(QStringLiteral("text")).toString();
        ASSERT_EQ(fieldText(), typed);
    }
    EXPECT_TRUE(typed.startsWith(QStringLiteral("azertyuiop")));
    screenshot(QStringLiteral("kiosk-keyboard-fr"));

    // Home: the keyboard is gone and the tiles it covered take taps.
    ASSERT_TRUE(tap(has("image", QStringLiteral("button_home"))));
    EXPECT_TRUE(nodes(has("class", QStringLiteral("KeyboardView"))).isEmpty());
    const QList<QJsonObject> styleTile = nodes(has("image", QStringLiteral("home_style")));
    ASSERT_EQ(styleTile.size(), 1);
    const QRectF tile = frameOf(styleTile.first());
    ASSERT_GT(tile.bottom(), 768 - 200) << "the tile lies where the keyboard was";
    ASSERT_TRUE(ok(QStringLiteral("tap %1 %2").arg(tile.center().x()).arg(tile.bottom() - 20)) && ok(QStringLiteral("idle")));
    EXPECT_EQ(send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(), QStringLiteral("style"));
    EXPECT_TRUE(nodes(has("class", QStringLiteral("KeyboardView"))).isEmpty());
}

TEST_P(KioskKeyboardTest, TheCanvasFillsTheScreenWithoutAWindowManager)
{
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    const QImage screen = shownScreen(home.path());
    ASSERT_EQ(screen.size(), QSize(GetParam().width, GetParam().height));
    // The canvas scaled to the screen and centred; the intro's light ground far from the corner
    // the window starts in, and the middle of the screen.
    const qreal scale = std::min(screen.width() / 1024.0, screen.height() / 768.0);
    const QPointF origin((screen.width() - 1024 * scale) / 2, (screen.height() - 768 * scale) / 2);
    for (const QPointF canvas : {QPointF(1000, 740), QPointF(700, 650), QPointF(512, 270)}) {
        const QColor shown = screen.pixelColor((origin + canvas * scale).toPoint());
        EXPECT_GT(std::min({shown.red(), shown.green(), shown.blue()}), 200) << canvas.x() << "," << canvas.y() << " shows " << shown.name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, KioskKeyboardTest,
    ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1280, 1024}, ScreenSize{1920, 1080}),
    [](const ::testing::TestParamInfo<ScreenSize>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

} // namespace
} // namespace olvy
