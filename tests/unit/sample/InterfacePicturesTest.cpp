// The bundle's pictures of the details screens: each is there at both scales, and the notes
// pyramid lights exactly the band a tap at that third of the picture's height selects.

#include "app/FamilyTable.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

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

} // namespace
} // namespace olvy
