/*
 * Paints the same fill or picture twice, once directly and once through paintInRowRuns, and
 * demands identical pixels and an exact number of calls to the paint callback. Both canvases start
 * equal and get the same hints and clip, so a difference can come only from splitting the paint
 * into runs. A turned painter must get a single call.
 */
#include "UiTestSupport.h"

#include "platform/ui/RowRuns.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace olvy {
namespace {

// A picture with detail in every row and column, so that any row sampled or blended
// differently shows.
QImage stripedPicture()
{
    QImage pixels(90, 230, QImage::Format_ARGB32_Premultiplied);
    // The format holds premultiplied colour and setPixel stores the value as given, hence
    // qPremultiply. Alpha runs from 120 to 255, so blending counts too.
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qPremultiply(qRgba((x * 37) % 256, (y * 23) % 256, ((x + y) * 11) % 256, 120 + (x * y) % 136)));
    return pixels;
}

// Painted in row runs, a fill or picture comes out exactly as painted in one go, at every
// scale, between pixels, under the clip it is painted in.
TEST(RowRunsTest, PaintingInRunsGivesThePixelsOfOnePaint)
{
    test::application();
    const QImage picture = stripedPicture();
    struct Case {
        const char* name;
        qreal scale;
        QRectF area;
        std::function<void(QPainter&, const QRectF&)> paint;
        int runs;
    };
    // Translucent, so a row painted by two runs would come out darker than in one paint.
    const auto strip = [](QPainter& painter, const QRectF& area) { painter.fillRect(area, QColor(20, 30, 40, 60)); };
    const auto drawn = [&picture](QPainter& painter, const QRectF& area) { painter.drawImage(area, picture); };
    // The split cases fit runs of 16 device rows over the area, not the clip: 10.5 to 310.8 points
    // at 2x touches 601 rows, giving 38 runs.
    const Case cases[] = {
        {"a hairline strip between pixels at 2x", 2, QRectF(40.25, 10.5, 0.5, 300.3), strip, 38},
        {"a wide strip at 1x", 1, QRectF(10, 7.5, 13.5, 280), strip, 18},
        {"a picture scaled between pixels at 2x", 2, QRectF(33.3, 12.7, 70.6, 171.9), drawn, 22},
        {"a picture scaled up at 1x", 1, QRectF(5.5, 3.25, 120, 290), drawn, 19},
        {"a picture short enough for one run", 2, QRectF(5, 5, 60, 7.5), drawn, 1},
        {"a picture too large for this thread alone", 2, QRectF(0, 0, 420, 320), drawn, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage whole(QSize(420, 320) * c.scale, QImage::Format_RGB32);
        whole.setDevicePixelRatio(c.scale);
        whole.fill(Qt::white);
        QImage inRuns = whole;
        const auto prepare = [](QPainter& painter) {
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.setClipRect(QRectF(0, 11, 420, 250));
        };
        {
            QPainter painter(&whole);
            prepare(painter);
            c.paint(painter, c.area);
        }
        int runs = 0;
        {
            QPainter painter(&inRuns);
            prepare(painter);
            // The callback paints the whole area each time; confining it to one run's rows is left
            // to paintInRowRuns.
            paintInRowRuns(painter, c.area, [&] {
                ++runs;
                c.paint(painter, c.area);
            });
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(inRuns, whole);
    }
}

TEST(RowRunsTest, ATurnedPainterPaintsInOneGo)
{
    test::application();
    QImage image(200, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.rotate(10);
    int runs = 0;
    // Unturned, 300 rows would take several runs.
    paintInRowRuns(painter, QRectF(10, 10, 20, 300), [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace olvy
