// The bundle's pictures of the details screens: each is there at both scales, and the notes
// pyramid lights exactly the band a tap at that third of the picture's height selects.

#include "app/FamilyTable.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace olvy {
namespace {

const QDir kImages(QStringLiteral(OLVY_BUILT_BUNDLE_DIR "/images"));

QImage bundled(const QString& name, int scale)
{
    return QImage(kImages.filePath(scale == 1 ? name + QStringLiteral(".png") : name + QStringLiteral("@2x.png")));
}

TEST(InterfacePictures, DetailScreensPicturesAreBundledAtTheirSizeAndBothScales)
{
    const struct { const char* name; int width, height; } cases[] = {
        {"button_brand", 256, 350}, {"button_scent", 256, 350},
        {"pyramid_top", 250, 360}, {"pyramid_middle", 250, 360}, {"pyramid_bottom", 250, 360}, {"pyramid_accord", 250, 360},
        {"button_pyramid", 39, 38}, {"button_bottle", 39, 38},
        {"female", 26, 26}, {"male", 26, 26}, {"unisex_shared", 26, 26},
    };
    for (const auto& c : cases) {
        for (int scale : {1, 2}) {
            const QImage picture = bundled(QString::fromLatin1(c.name), scale);
            ASSERT_FALSE(picture.isNull()) << c.name << " at " << scale << "x";
            EXPECT_EQ(picture.size(), QSize(c.width, c.height) * scale) << c.name << " at " << scale << "x";
        }
    }
}

TEST(InterfacePictures, EveryFamilyHasItsGridButtonAndBanner)
{
    for (const FamilyEntry& family : FamilyTable::entries()) {
        for (int scale : {1, 2}) {
            EXPECT_EQ(bundled(family.buttonImage(), scale).size(), QSize(256, 350) * scale) << qPrintable(family.buttonImage());
            EXPECT_EQ(bundled(family.headerImage, scale).size(), QSize(1024, 184) * scale) << qPrintable(family.headerImage);
        }
    }
}

// Lit: the accent (a saturated gold); resting bands are a pale, nearly grey beige.
bool isLit(const QColor& colour)
{
    return colour.alpha() > 200 && colour.hsvSaturation() > 70 && colour.value() < 235;
}

TEST(InterfacePictures, EachPyramidLightsTheThirdOfItsBandOnly)
{
    const char* pictures[] = {"pyramid_top", "pyramid_middle", "pyramid_bottom"};
    for (int lit = 0; lit < 3; ++lit) {
        for (int scale : {1, 2}) {
            const QImage picture = bundled(QString::fromLatin1(pictures[lit]), scale);
            ASSERT_FALSE(picture.isNull()) << pictures[lit];
            const qreal third = picture.height() / 3.0;
            // Probe near each third's edges (inside the band's shape, beside the sign in its middle).
            for (int band = 0; band < 3; ++band) {
                for (qreal within : {0.2, 0.85}) {
                    const int y = int(third * (band + within));
                    // The top band is a narrow point: probe it where it is wide enough.
                    const int y0 = band == 0 ? int(third * (0.6 + 0.35 * within)) : y;
                    const QColor colour = picture.pixelColor(picture.width() / 2 - 8 * scale, y0);
                    EXPECT_EQ(isLit(colour), band == lit)
                        << pictures[lit] << " at " << scale << "x, band " << band << " y " << y0 << ": " << qPrintable(colour.name(QColor::HexArgb));
                }
            }
        }
    }
}

// The largest step between neighbouring pixels inside `area` (in 1x points): a soft gradient
// moves by a few levels, a stroke of a motif by far more.
int largestStep(const QImage& picture, const QRect& area, int scale)
{
    int largest = 0;
    const QRect pixels(area.topLeft() * scale, area.size() * scale);
    for (int y = pixels.top(); y < pixels.bottom(); ++y) {
        for (int x = pixels.left(); x < pixels.right(); ++x) {
            const QColor a = picture.pixelColor(x, y);
            const QColor b = picture.pixelColor(x + 1, y);
            const QColor c = picture.pixelColor(x, y + 1);
            for (const QColor& next : {b, c})
                largest = std::max({largest, std::abs(a.red() - next.red()), std::abs(a.green() - next.green()), std::abs(a.blue() - next.blue())});
        }
    }
    return largest;
}

TEST(InterfacePictures, ExplorePicturesLeaveTheirTitlesOnPlainBackground)
{
    // The banner (1024 x 184) centres its title; the style screen fills a 256 x 120 tile with
    // the picture's middle (scaled by 120/184, x 316-708) and sets the title at tile (12, 72,
    // 232, 32), which is picture x 334-690, y 110-159.
    const struct { const char* where; QRect area; } titles[] = {
        {"banner title", QRect(300, 62, 424, 60)},
        {"tile title", QRect(334, 110, 356, 50)},
    };
    for (const char* name : {"explore_new", "explore_fresh", "explore_evening", "explore_woods"}) {
        for (int scale : {1, 2}) {
            const QImage picture = bundled(QString::fromLatin1(name), scale);
            ASSERT_EQ(picture.size(), QSize(1024, 184) * scale) << name;
            for (const auto& title : titles)
                EXPECT_LE(largestStep(picture, title.area, scale), 4) << name << " at " << scale << "x, " << title.where;
            // The motif is there, beside the titles: the banner's flank is not plain.
            EXPECT_GT(largestStep(picture, QRect(0, 0, 280, 184), scale), 12) << name << " at " << scale << "x";
        }
    }
}

} // namespace
} // namespace olvy
