// Encoded pictures: decoded only when drawn, at the device pixels they cover, kept in a cache
// bounded by bytes that knows a picture by its bytes, never by its name.
#include "UiTestSupport.h"

#include "platform/foundation/SystemLog.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PictureCache.h"
#include "platform/ui/Storyboard.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace olvy {
namespace {

// A picture of `size` pixels, its top half `top` and its bottom half `bottom`, encoded.
QByteArray encodedPicture(QSize size, QColor top, QColor bottom, const char* format = "JPEG")
{
    QImage pixels(size, QImage::Format_RGB32);
    pixels.fill(bottom);
    QPainter(&pixels).fillRect(QRect(0, 0, size.width(), size.height() / 2), top);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(pixels.save(&buffer, format, 95));
    return bytes;
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// A canvas of `points` at `scale` device pixels per point, white.
QImage canvas(QSize points, qreal scale)
{
    QImage image(points * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    return image;
}

void drawOn(QImage& image, const Image& picture, const QRectF& target, const QTransform& transform = {})
{
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(transform);
    picture.draw(painter, target);
}

TEST(PictureTest, AnEncodedPictureIsDecodedAtTheDevicePixelsItCovers)
{
    test::application();
    const QColor red(0xd0, 0x20, 0x30), blue(0x20, 0x40, 0xc0);
    const auto tallPicture = [&](int shade) {
        return Image::fromEncoded(encodedPicture(QSize(500, 700), red, QColor(0x20, shade, 0xc0)), QStringLiteral("tall.jpg"));
    };
    const Image picture = tallPicture(0x40);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSizeF(500, 700));
    EXPECT_EQ(picture.name(), QStringLiteral("tall.jpg"));

    // Pixel density of the canvas, the painter's own transform (the letterboxed window), and
    // the decoded size that follows for a target of 100 x 140 points.
    const struct {
        qreal density;
        QTransform transform;
        QSize decoded;
    } cases[] = {
        {1, {}, {100, 140}},
        {2, {}, {200, 280}},
        {1, QTransform::fromTranslate(3, 5).scale(1.5, 1.5), {150, 210}},
        // Larger than the picture: its own pixels, scaled up when painted.
        {2, QTransform::fromScale(4, 4), {500, 700}},
        // Turned: drawn from its own pixels too.
        {1, QTransform().rotate(10), {500, 700}},
    };
    int shade = 0x50;
    for (const auto& c : cases) {
        // A picture of its own for each case, so that every one starts undecoded.
        const Image drawn = tallPicture(shade += 0x10);
        PictureCache& cache = PictureCache::shared();
        const qsizetype before = cache.bytes();
        QImage image = canvas(QSize(800, 800), c.density);
        drawOn(image, drawn, QRectF(10, 10, 100, 140), c.transform);
        EXPECT_EQ(cache.bytes() - before, qsizetype(c.decoded.width()) * c.decoded.height() * 4) << c.decoded.width();
        // Drawn again, it comes from the cache.
        drawOn(image, drawn, QRectF(10, 10, 100, 140), c.transform);
        EXPECT_EQ(cache.bytes() - before, qsizetype(c.decoded.width()) * c.decoded.height() * 4) << c.decoded.width();
    }
    QImage image = canvas(QSize(200, 200), 2);
    drawOn(image, picture, QRectF(10, 10, 100, 140));
    EXPECT_TRUE(near(image.pixelColor(120, 60), red)) << "the top half";
    EXPECT_TRUE(near(image.pixelColor(120, 240), blue)) << "the bottom half";
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white)) << "outside the target";
    EXPECT_EQ(picture.pixels().size(), QSize(500, 700));
    EXPECT_TRUE(near(picture.pixels().pixelColor(250, 100), red));
}

TEST(PictureTest, NewBytesUnderTheNameOfAPictureShownBeforeShowTheNewPicture)
{
    test::application();
    const QColor green(0x30, 0xa0, 0x40), grey(0x80, 0x80, 0x80), amber(0xe0, 0xa0, 0x10);
    const QString name = QStringLiteral("f2001_large.jpg");
    // The picture a card showed, then the one downloaded in its place for a new catalogue.
    const QByteArray shown = encodedPicture(QSize(300, 400), green, grey);
    const QByteArray replaced = encodedPicture(QSize(300, 400), amber, grey);
    ImageView view;
    view.setFrame(QRectF(0, 0, 150, 200));
    for (const auto& [bytes, colour] : {std::pair{shown, green}, std::pair{replaced, amber}, std::pair{shown, green}}) {
        view.setImage(Image::fromEncoded(bytes, name));
        QImage image = canvas(QSize(150, 200), 1);
        {
            QPainter painter(&image);
            view.render(painter);
        }
        EXPECT_TRUE(near(image.pixelColor(75, 40), colour)) << image.pixelColor(75, 40).name().toStdString();
    }
}

TEST(PictureTest, TheCacheKeepsItsBudgetDroppingTheLeastRecentlyDrawnFirst)
{
    test::application();
    const QSize size(40, 50);
    const qsizetype pictureBytes = qsizetype(size.width()) * size.height() * 4;
    PictureCache cache(3 * pictureBytes);
    QList<QByteArray> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.append(encodedPicture(size, QColor(40 * i, 200 - 40 * i, 90), Qt::black, "PNG"));
    auto decode = [&](int i) {
        return cache.decoded(pictures[i], PictureCache::Content::of(pictures[i]), size, QString::number(i)).cacheKey();
    };
    const qint64 first = decode(0), second = decode(1), third = decode(2);
    EXPECT_EQ(cache.bytes(), 3 * pictureBytes);
    EXPECT_EQ(decode(0), first) << "kept, and now the most recently drawn";
    decode(3);
    EXPECT_EQ(cache.count(), 3);
    EXPECT_LE(cache.bytes(), cache.budget());
    EXPECT_EQ(decode(0), first);
    EXPECT_EQ(decode(2), third);
    EXPECT_NE(decode(1), second) << "the least recently drawn went first and is decoded again";
    EXPECT_LE(cache.bytes(), cache.budget());
}

TEST(PictureTest, BytesThatAreNoPictureOrCannotBeDecoded)
{
    test::application();
    EXPECT_TRUE(Image::fromEncoded(QByteArrayLiteral("<html>not found</html>"), QStringLiteral("page.jpg")).isNull());
    EXPECT_TRUE(Image::fromEncoded({}, QStringLiteral("empty.jpg")).isNull());

    // A PNG whose header is whole and whose pixel data is spoilt.
    QByteArray spoilt = encodedPicture(QSize(64, 64), Qt::red, Qt::blue, "PNG");
    const qsizetype pixelData = spoilt.indexOf("IDAT") + 8;
    ASSERT_LT(pixelData + 8, spoilt.size());
    spoilt.replace(pixelData, 8, "spoilt!!");
    const Image broken = Image::fromEncoded(spoilt, QStringLiteral("spoilt.png"));
    ASSERT_FALSE(broken.isNull()) << "the size is known from the header";
    EXPECT_EQ(broken.size(), QSizeF(64, 64));
    SystemLog::Capture log;
    QImage image = canvas(QSize(64, 64), 1);
    drawOn(image, broken, QRectF(0, 0, 32, 32));
    drawOn(image, broken, QRectF(0, 0, 32, 32));
    EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::white)) << "nothing is drawn";
    ASSERT_EQ(log.lines().size(), 1) << "logged once, not on every frame";
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("picture spoilt.png cannot be decoded: "))) << log.lines().first().toStdString();
}


// 200 x 160 pixels, clear but for a shaded ellipse over pixels 40 to 149 across and 30 to 119
// down (or, `opaque`, the ellipse on an orange ground).
QImage ellipsePixels(bool opaque)
{
    QImage pixels(200, 160, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(opaque ? QColor(240, 150, 40) : QColor(Qt::transparent));
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(40, 30, 150, 120);
    shade.setColorAt(0, QColor(30, 60, 200));
    shade.setColorAt(1, QColor(200, 20, 90, 180));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QRectF(40, 30, 110, 90));
    return pixels;
}

// How far apart two canvases of one size are: the largest difference in any channel, and
// how many pixels differ by more than blending rounds (2 levels).
struct Difference {
    int largest = 0;
    int beyondRounding = 0;
};
Difference compared(const QImage& a, const QImage& b)
{
    Difference difference;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int far = qMax(qAbs(qRed(p[x]) - qRed(q[x])), qMax(qAbs(qGreen(p[x]) - qGreen(q[x])), qAbs(qBlue(p[x]) - qBlue(q[x]))));
            difference.largest = qMax(difference.largest, far);
            difference.beyondRounding += far > 2 ? 1 : 0;
        }
    }
    return difference;
}

TEST(PictureTest, APictureShowsOnlyWhereItsPixelsAreNotClear)
{
    test::application();
    const Image margined(ellipsePixels(false), 2);
    // Pixels 40 to 149 and 30 to 119, two clear ones more round them for smoothing, in a
    // 100 x 80 point picture drawn over twice its size.
    EXPECT_EQ(margined.visiblePart(QRectF(10, 20, 200, 160)), QRectF(10 + 38, 20 + 28, 114, 94));
    const Image opaque(ellipsePixels(true), 2);
    EXPECT_EQ(opaque.visiblePart(QRectF(10, 20, 200, 160)), QRectF(10, 20, 200, 160));
    QImage clearPixels(50, 40, QImage::Format_ARGB32_Premultiplied);
    clearPixels.fill(Qt::transparent);
    EXPECT_TRUE(Image(clearPixels, 1).visiblePart(QRectF(0, 0, 50, 40)).isEmpty());
    // An encoded picture is not decoded to look: all of it counts.
    const Image encoded = Image::fromEncoded(encodedPicture(QSize(64, 48), Qt::red, Qt::blue, "PNG"), QStringLiteral("whole.png"));
    EXPECT_EQ(encoded.visiblePart(QRectF(5, 5, 32, 24)), QRectF(5, 5, 32, 24));
}

// 200 x 160 pixels: a translucent panel with rounded corners, clear but for a margin of three
// pixels, so that its visible pixels reach nearly to the picture's corners.
QImage panelPixels()
{
    QImage pixels(200, 160, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 140, 90, 200));
    painter.drawRoundedRect(QRectF(3, 3, 194, 154), 6, 6);
    return pixels;
}

// Drawn only where it shows, pixel for pixel where it lands so, and turned without the
// rectangle's own anti-aliased edge (and inside its circle when round), the picture looks as
// all of it smoothed and anti-aliased over its target does.
TEST(PictureTest, APictureLooksTheSameDrawnOnlyWhereItShows)
{
    test::application();
    const QImage ellipse = ellipsePixels(false), opaque = ellipsePixels(true), panel = panelPixels();
    struct Case {
        const char* name;
        const QImage& pixels;
        qreal pictureScale;
        qreal canvasScale;
        QRectF target;
        QTransform transform;
        // Edge pixels that may blend apart: twice as many on an edge twice as long.
        int edgeApart = 40;
    };
    const Case cases[] = {
        {"2x picture on a 2x canvas at whole points", ellipse, 2, 2, QRectF(20, 10, 100, 80), {}},
        {"1x picture on a 1x canvas at whole points", ellipse, 1, 1, QRectF(20, 10, 200, 160), {}},
        {"2x picture on a 1x canvas", ellipse, 2, 1, QRectF(20, 10, 100, 80), {}},
        {"1x picture on a 2x canvas", ellipse, 1, 2, QRectF(20, 10, 200, 160), {}},
        {"2x picture between pixels", ellipse, 2, 2, QRectF(20.25, 10.5, 100, 80), {}},
        {"2x picture stretched", ellipse, 2, 2, QRectF(20, 10, 130, 70), {}},
        {"2x picture turned", ellipse, 2, 2, QRectF(20, 10, 100, 80), QTransform().translate(120, 20).rotate(23)},
        {"2x picture turned on a 1x canvas", ellipse, 2, 1, QRectF(20, 10, 100, 80), QTransform().translate(130, 10).rotate(61)},
        {"1x picture turned on a 2x canvas", ellipse, 1, 2, QRectF(-40, -30, 200, 160), QTransform().translate(140, 90).rotate(-37), 80},
        {"2x picture turned past a quarter, between pixels", ellipse, 2, 2, QRectF(20, 10, 100, 80),
            QTransform().translate(180.3, 40.7).rotate(93.5)},
        {"2x picture stretched and turned", ellipse, 2, 2, QRectF(20, 10, 130, 70), QTransform().translate(120, 20).rotate(-12)},
        {"2x panel turned", panel, 2, 2, QRectF(20, 10, 100, 80), QTransform().translate(120, 20).rotate(31), 100},
        {"opaque 2x picture turned", opaque, 2, 2, QRectF(20, 10, 100, 80), QTransform().translate(120, 20).rotate(23)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage drawn = canvas(QSize(260, 200), c.canvasScale);
        drawOn(drawn, Image(c.pixels, c.pictureScale), c.target, c.transform);
        QImage whole = canvas(QSize(260, 200), c.canvasScale);
        {
            QPainter painter(&whole);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.setTransform(c.transform);
            painter.drawImage(c.target, c.pixels);
        }
        // Turned, the part's sampling starts a rounding away from the whole's: a few edge
        // pixels of the disc blend a few levels apart, as anti-aliasing does.
        const Difference difference = compared(drawn, whole);
        EXPECT_LE(difference.largest, 10);
        EXPECT_LE(difference.beyondRounding, c.edgeApart);
    }
}

TEST(PictureTest, TheStoryboardDecodesEverySceneDeclaredPictureAhead)
{
    test::application();
    test::TemporaryHome home;
    const QColor colours[] = {QColor(0x10, 0x80, 0x30), QColor(0x90, 0x20, 0x60), QColor(0x40, 0x40, 0xa0)};
    const QStringList names{QStringLiteral("tile_one"), QStringLiteral("tile_two"), QStringLiteral("backdrop")};
    for (int i = 0; i < names.size(); ++i) {
        QImage pixels(QSize(30, 20), QImage::Format_RGB32);
        pixels.fill(colours[i]);
        ASSERT_TRUE(pixels.save(QDir(home.bundlePath()).filePath(names[i] + QStringLiteral(".png"))));
    }
    Storyboard& storyboard = Storyboard::named(QStringLiteral("PrefetchTest"));
    storyboard.addScenePictures(QStringLiteral("tiles"), [&] { return names.mid(0, 2); });
    storyboard.addScenePictures(QStringLiteral("backdrop"), [&] { return names.mid(2); });
    storyboard.prefetchScenePictures();
    Image::waitForPrefetched();

    // Gone from the bundle, they show all the same: they were decoded before any screen asked.
    for (const QString& name : names)
        ASSERT_TRUE(QFile::remove(QDir(home.bundlePath()).filePath(name + QStringLiteral(".png"))));
    for (int i = 0; i < names.size(); ++i) {
        const Image picture = Image::named(names[i]);
        ASSERT_FALSE(picture.isNull()) << names[i].toStdString();
        EXPECT_EQ(picture.pixels().pixelColor(5, 5), colours[i]);
    }
    EXPECT_TRUE(Image::named(QStringLiteral("never_declared")).isNull());
    storyboard.clear();
}

} // namespace
} // namespace olvy
