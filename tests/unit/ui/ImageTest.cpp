#include "UiTestSupport.h"

#include "platform/ui/Image.h"

#include "TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace olvy {
namespace {

// Bundle pictures, each of its own size and colour: a name with a sharper variant, a name in the
// images folder, and a JPEG only.
class ImageTest : public ::testing::Test {
public:
    void SetUp() override
    {
        test::application();
        QDir(home.bundlePath()).mkpath(QStringLiteral("images"));
        save(QStringLiteral("tile.png"), QSize(30, 20), Qt::red);
        save(QStringLiteral("tile@2x.png"), QSize(60, 40), Qt::green);
        save(QStringLiteral("images/badge.png"), QSize(12, 14), Qt::blue);
        save(QStringLiteral("photo.jpg"), QSize(40, 24), Qt::yellow);
    }

    void save(const QString& file, QSize size, Qt::GlobalColor color)
    {
        QImage pixels(size, QImage::Format_RGB32);
        pixels.fill(color);
        ASSERT_TRUE(pixels.save(QDir(home.bundlePath()).filePath(file)));
    }

    test::TemporaryHome home;
};

TEST_F(ImageTest, APreparedPictureIsTheOneNamedGives)
{
    const struct {
        const char* name;
        QSize pixels;
        qreal scale;
        QColor color;
    } cases[] = {
        {"tile", QSize(60, 40), 2, Qt::green}, // the sharper variant first
        {"badge", QSize(12, 14), 1, Qt::blue}, // from the images folder
        {"photo", QSize(40, 24), 1, Qt::yellow}, // JPEG when there is no PNG
        {"nothing", QSize(0, 0), 1, QColor()},
    };
    std::vector<std::future<void>> decodes;
    decodes.reserve(std::size(cases));
    for (const auto& c : cases)
        decodes.push_back(Image::prepareNamed(QString::fromLatin1(c.name)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = Image::named(QString::fromLatin1(c.name));
        EXPECT_EQ(image.pixels().size(), c.pixels);
        if (image.isNull())
            continue;
        EXPECT_EQ(image.scale(), c.scale);
        EXPECT_EQ(image.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(image.pixels().pixelColor(1, 1).rgb() & 0xf0f0f0, c.color.rgb() & 0xf0f0f0); // JPEG is near enough
    }
    // Known already: nothing to decode again.
    EXPECT_FALSE(Image::prepareNamed(QStringLiteral("tile")).valid());
}

TEST_F(ImageTest, ThreadsAskingForOnePictureAtOnceShareOneDecode)
{
    const struct {
        const char* name;
        bool prepared; // as the launch does while the first screen asks for it
    } cases[] = {
        {"poster", true},
        {"banner", false}, // the askers race to make its entry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // As large as a screen's background: its decode takes far longer than starting a thread.
        save(name + QLatin1String("@2x.png"), QSize(2048, 1536), Qt::magenta);
        const std::future<void> decode = c.prepared ? Image::prepareNamed(name) : std::future<void>();
        std::vector<std::future<Image>> askers;
        askers.reserve(8);
        for (int i = 0; i < 8; ++i)
            askers.push_back(std::async(std::launch::async, [name] { return Image::named(name); }));
        const Image first = Image::named(name);
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(first.pixels().pixelColor(1, 1), QColor(Qt::magenta));
        // One decode: every asker holds the very pixels the first one got.
        for (std::future<Image>& asker : askers)
            EXPECT_EQ(asker.get().pixels().cacheKey(), first.pixels().cacheKey());
    }
}

} // namespace
} // namespace olvy
