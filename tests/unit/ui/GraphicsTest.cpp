/*
 * Draws small view trees, gradients and masks into images and checks single pixels or whole areas
 * of them. Views are measured in points and images in pixels, so each expected position is a point
 * multiplied by the scale passed to renderView.
 */
#include "UiTestSupport.h"

#include "platform/graphics/Graphics.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

namespace olvy {
namespace {

// The hidden green view is added last and covers the whole root, so it would paint over red and
// blue if it were drawn.
TEST(GraphicsTest, RendersAViewTreeAtAScaleAndEncodesPng)
{
    test::application();
    // The origin (100, 100) must not shift the picture: the image starts at the view's own top
    // left corner.
    View root(QRectF(100, 100, 50, 40));
    root.setBackgroundColor(Qt::red);
    auto* inner = new View(QRectF(10, 10, 20, 10));
    inner->setBackgroundColor(Qt::blue);
    root.addSubview(inner);
    auto* hidden = new View(QRectF(0, 0, 50, 40));
    hidden->setBackgroundColor(Qt::green);
    hidden->setHidden(true);
    root.addSubview(hidden);

    const QImage image = Graphics::renderView(root, 2, true);
    EXPECT_EQ(image.size(), QSize(100, 80));
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(30, 25)), QColor(Qt::blue)) << "(15, 12) points at twice the scale";
    // Pixel 70 is point 35, to the right of the inner view, which ends at point 30.
    EXPECT_EQ(QColor(image.pixel(70, 25)), QColor(Qt::red));

    const QByteArray png = Graphics::pngData(image);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // PNG loses nothing, so the decoded pixel must match exactly.
    EXPECT_EQ(QImage::fromData(png, "PNG").pixel(30, 25), image.pixel(30, 25));

    // With false as the last argument, an area without a background stays transparent.
    const QImage clear = Graphics::renderView(View(QRectF(0, 0, 10, 10)), 1, false);
    EXPECT_EQ(qAlpha(clear.pixel(5, 5)), 0);
}

// A square view's border lies inside its bounds, as wide as asked, every pixel of it the
// border's colour (corners included) and the rest the background, at 1x and 2x, opaque or not.
TEST(GraphicsTest, ASquareBorderCoversItsStripsInsideTheBoundsCornersIncluded)
{
    test::application();
    const QColor background(240, 236, 228);
    const struct {
        qreal scale;
        QColor border;
        QColor shown;
    } cases[] = {
        {1, QColor(200, 30, 30), QColor(200, 30, 30)},
        {2, QColor(200, 30, 30), QColor(200, 30, 30)},
        // Half transparent over the background: (blue 250 at alpha 128) over the background.
        {2, QColor(20, 60, 250, 128), QColor(130, 148, 239)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        View card(QRectF(0, 0, 40, 30));
        card.setBackgroundColor(background);
        card.setBorderWidth(3);
        card.setBorderColor(c.border);
        const QImage image = Graphics::renderView(card, c.scale, true);
        // The border's width in pixels: 3 points are 3 at 1x and 6 at 2x.
        const int width = int(3 * c.scale);
        // Counts the wrong pixels, so a broken border gives one failure and not one for each
        // pixel.
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inBorder = x < width || y < width || x >= image.width() - width || y >= image.height() - width;
                const QColor expected = inBorder ? c.shown : background;
                const QColor shown(image.pixel(x, y));
                // One level of tolerance allows for rounding in the blend: red is 20 * 128/255 +
                // 240 * 127/255 = 129.6, expected as 130.
                if (qAbs(shown.red() - expected.red()) > 1 || qAbs(shown.green() - expected.green()) > 1
                    || qAbs(shown.blue() - expected.blue()) > 1)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GraphicsTest, GradientMaskFadesAnImage)
{
    test::application();
    // One pixel wide, yet it masks an image 20 wide, so applyMask has to stretch it.
    const QImage mask = Graphics::linearGradient(QSize(1, 100), Qt::white, Qt::black, Qt::Vertical);
    EXPECT_GT(qGray(mask.pixel(0, 0)), 245);
    EXPECT_LT(qGray(mask.pixel(0, 99)), 10);
    QImage solid(QSize(20, 100), QImage::Format_ARGB32_Premultiplied);
    solid.fill(Qt::blue);
    const QImage faded = Graphics::applyMask(solid, mask);
    EXPECT_GT(qAlpha(faded.pixel(10, 0)), 245);
    // White keeps the image and black clears it, so the middle of the gradient leaves about half
    // the alpha.
    EXPECT_NEAR(qAlpha(faded.pixel(10, 50)), 128, 6);
    EXPECT_LT(qAlpha(faded.pixel(10, 99)), 10);
}

} // namespace
} // namespace olvy
