#include "UiTestSupport.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QResizeEvent>
#include <gtest/gtest.h>

#include <functional>

namespace olvy {
namespace {

// A view that counts how often its content is drawn: a picture shown again draws nothing.
class CountingView : public View {
public:
    using View::View;
    mutable int draws = 0;

protected:
    void draw(QPainter&) const override { ++draws; }
};

// 120 x 120 points at two pixels a point, clear but for a disc 60 points across in the middle.
Image badgePicture()
{
    QImage pixels(240, 240, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(180, 30, 120));
    painter.drawEllipse(QRectF(60, 60, 120, 120));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(QRectF(100, 70, 40, 20));
    return Image(pixels, 2);
}

// The window painted frame after frame into one backing store, as a shown window is: only what
// changed is painted again, and kept pictures stand in for unchanged views.
class PaintingTest : public ::testing::TestWithParam<qreal> {
public:
    void SetUp() override
    {
        test::application();
        window = std::make_unique<Window>();
        window->resize(1024, 768);
        store = QImage(QSize(1024, 768) * scale(), QImage::Format_RGB32);
        store.setDevicePixelRatio(scale());
        card = new CountingView(QRectF(100, 120, 240, 160));
        card->setBackgroundColor(QColor(20, 90, 160));
        card->setBorderWidth(3);
        card->setBorderColor(QColor(230, 40, 10));
        card->setCachesRendering(true);
        inner = new View(QRectF(20, 30, 80, 50));
        inner->setBackgroundColor(QColor(250, 210, 0));
        title = new Label(QStringLiteral("Amber Noon"));
        title->setFrame(QRectF(10, 100, 220, 40));
        title->setTextColor(QColor(255, 255, 255));
        card->addSubview(inner);
        card->addSubview(title);
        window->rootView()->addSubview(card);
        other = new View(QRectF(600, 400, 200, 120));
        other->setBackgroundColor(QColor(60, 170, 80));
        window->rootView()->addSubview(other);
        // A picture view without a picture, painting nothing itself (as the wheel's disc),
        // holding a picture with a clear margin.
        holder = new ImageView;
        holder->setFrame(QRectF(380, 420, 200, 200));
        badge = new ImageView(badgePicture());
        badge->setFrame(QRectF(40, 40, 120, 120));
        holder->addSubview(badge);
        window->rootView()->addSubview(holder);
        paint(QRect(0, 0, 1024, 768));
    }

    qreal scale() const { return GetParam(); }
    // One frame into the kept backing store (`exposed`: pixels the system asks for as well).
    void paint(const QRegion& exposed = {})
    {
        QPainter painter(&store);
        window->paintFrame(painter, exposed);
    }
    // The canvas painted whole and directly, without kept pictures: what the frame must show.
    QImage reference() const
    {
        QImage image(store.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale(), scale());
        window->layoutIfNeeded();
        window->rootView()->render(painter);
        return image;
    }
    // Pixels of the frame further than a few levels (blending rounding) from the reference.
    int differingPixels() const
    {
        const QImage expected = reference();
        int differing = 0;
        for (int y = 0; y < store.height(); ++y) {
            const auto* shown = reinterpret_cast<const QRgb*>(store.constScanLine(y));
            const auto* wanted = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
            for (int x = 0; x < store.width(); ++x) {
                const int far = qMax(qAbs(qRed(shown[x]) - qRed(wanted[x])),
                    qMax(qAbs(qGreen(shown[x]) - qGreen(wanted[x])), qAbs(qBlue(shown[x]) - qBlue(wanted[x]))));
                if (far > 4)
                    ++differing;
            }
        }
        return differing;
    }

    std::unique_ptr<Window> window;
    QImage store;
    CountingView* card = nullptr;
    View* inner = nullptr;
    Label* title = nullptr;
    View* other = nullptr;
    ImageView* holder = nullptr;
    ImageView* badge = nullptr;
};

struct Change {
    const char* name;
    std::function<void(PaintingTest&)> apply;
};

// Every change shows in the next frame exactly as a whole direct paint shows it: nothing stale
// is left where a view was, and no kept picture outlives a change inside it.
TEST_P(PaintingTest, EveryChangeShowsInTheNextFrameAsAWholePaintShowsIt)
{
    const Change changes[] = {
        {"text inside a kept picture", [](PaintingTest& t) { t.title->setText(QStringLiteral("Vetiver Rain")); }},
        {"colour inside a kept picture", [](PaintingTest& t) { t.inner->setBackgroundColor(QColor(140, 0, 200)); }},
        {"subview moved inside a kept picture", [](PaintingTest& t) { t.inner->setCenter(QPointF(170, 60)); }},
        {"subview added inside a kept picture", [](PaintingTest& t) {
             auto* added = new View(QRectF(150, 20, 60, 60));
             added->setBackgroundColor(QColor(0, 240, 230));
             t.card->addSubview(added);
         }},
        {"subview removed from a kept picture", [](PaintingTest& t) { t.inner->removeFromSuperview(); }},
        {"kept view pressed", [](PaintingTest& t) { t.card->setPressed(true); }},
        {"kept view moved", [](PaintingTest& t) { t.card->setCenter(t.card->center() + QPointF(37, 52)); }},
        {"kept view resized", [](PaintingTest& t) { t.card->setFrame(QRectF(100, 120, 300, 90)); }},
        {"kept view hidden", [](PaintingTest& t) { t.card->setHidden(true); }},
        {"kept view taken away", [](PaintingTest& t) { t.card->removeFromSuperview(); }},
        {"kept view deleted", [](PaintingTest& t) { delete t.card; }},
        // The new card is painted into the pixels the deleted one let go: nearly clear but for
        // its dot, so any pixel of the old card left in them would show.
        {"kept view deleted and a see-through one of its size shown", [](PaintingTest& t) {
             const QRectF frame = t.card->frame();
             delete t.card;
             auto* next = new View(frame);
             next->setBackgroundColor(QColor(255, 255, 255, 40));
             next->setCachesRendering(true);
             auto* dot = new View(QRectF(30, 40, 12, 12));
             dot->setBackgroundColor(QColor(0, 200, 120));
             next->addSubview(dot);
             t.window->rootView()->addSubview(next);
         }},
        {"plain view moved over a kept one", [](PaintingTest& t) { t.other->setFrame(QRectF(150, 150, 200, 120)); }},
        {"plain view turned", [](PaintingTest& t) { t.other->setTransform(QTransform().rotate(30)); }},
        {"picture with a clear margin turned", [](PaintingTest& t) { t.badge->setTransform(QTransform().rotate(35)); }},
        {"picture with a clear margin moved", [](PaintingTest& t) { t.badge->setCenter(t.badge->center() + QPointF(23, -31)); }},
        {"bare view turned", [](PaintingTest& t) { t.holder->setTransform(QTransform().rotate(-50)); }},
        {"bare view given a background", [](PaintingTest& t) { t.holder->setBackgroundColor(QColor(240, 230, 200)); }},
        {"text longer than its label", [](PaintingTest& t) {
             t.title->setText(QStringLiteral("A name far longer than the card that holds it"));
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        SetUp();
        change.apply(*this);
        paint();
        EXPECT_EQ(differingPixels(), 0);
    }
}

TEST_P(PaintingTest, AKeptPictureIsShownAgainUntilSomethingInItChanges)
{
    const int drawn = card->draws;
    // Moved by whole points, and other views changed: the picture serves.
    card->setCenter(card->center() + QPointF(10, 20));
    paint();
    other->setBackgroundColor(QColor(200, 100, 50));
    paint();
    EXPECT_EQ(card->draws, drawn);
    // A change inside makes it again, once.
    inner->setBackgroundColor(QColor(10, 10, 10));
    paint();
    paint();
    EXPECT_EQ(card->draws, drawn + 1);
    EXPECT_EQ(differingPixels(), 0);
}

TEST_P(PaintingTest, AKeptViewTurnedBackUprightInATurningViewIsDrawnOnce)
{
    // As a ring picture of the wheel: carried round by a turning view, turned back by the same
    // angle, so it stands upright at a scale that differs from the screen's only by rounding.
    auto* ring = new CountingView(QRectF(10, 10, 40, 30));
    ring->setBackgroundColor(QColor(200, 140, 60));
    ring->setCachesRendering(true);
    holder->addSubview(ring);
    paint();
    const int drawn = ring->draws;
    // Both from where they rest, a turn in float steps, as a drag turns the wheel.
    constexpr qreal kRest = 0.2244;
    float turned = 0;
    for (int step = 0; step < 12; ++step) {
        turned += 0.01f;
        holder->setTransform(QTransform().rotateRadians(kRest).rotateRadians(-double(turned)));
        ring->setTransform(QTransform().rotateRadians(-kRest).rotateRadians(double(turned)));
        paint();
    }
    EXPECT_EQ(ring->draws, drawn);
}

TEST_P(PaintingTest, AKeptViewBetweenPixelsShowsAsIfPaintedDirectly)
{
    // While it moves, the picture is shown at the nearest whole pixel; where it comes to rest
    // it is made again for its place between pixels.
    for (const QPointF& corner : {QPointF(100.25, 120.5), QPointF(100.75, 121.25), QPointF(101.5, 121.75)}) {
        card->setFrame(QRectF(corner, card->frame().size()));
        paint();
        paint();
        EXPECT_EQ(differingPixels(), 0) << corner.x() << ", " << corner.y();
    }
    // Shown by a window painting at another scale too (a screenshot) and back.
    window->renderCanvas(scale() * 1.5);
    card->setCenter(card->center() + QPointF(0.5, 0.25));
    paint();
    paint();
    EXPECT_EQ(differingPixels(), 0);
}

TEST_P(PaintingTest, AFrameWithoutChangesPaintsNothing)
{
    QPainter painter(&store);
    EXPECT_TRUE(window->paintFrame(painter).isEmpty());
    other->setCenter(other->center() + QPointF(5, 0));
    const QRegion painted = window->paintFrame(painter);
    // The moved view's old and new places, not the whole window.
    EXPECT_TRUE(painted.boundingRect().contains(QRect(600, 400, 205, 120)));
    EXPECT_LT(painted.boundingRect().width(), 300);
}

TEST_P(PaintingTest, ATurnedViewRepaintsOnlyWhatItShows)
{
    // The disc and its clear margin, in a bare view 200 points square, turned an eighth of a
    // turn: only round the disc is painted, not the bare view or the clear margin.
    paint();
    holder->setTransform(QTransform().rotate(45));
    QPainter painter(&store);
    const QRect painted = window->paintFrame(painter).boundingRect();
    EXPECT_TRUE(painted.contains(QRect(450, 490, 60, 60))) << painted.x() << ", " << painted.y() << " " << painted.width() << " x " << painted.height();
    EXPECT_LT(painted.width(), 110);
    EXPECT_LT(painted.height(), 110);
    // Given a background, the bare view paints its whole shape.
    holder->setBackgroundColor(QColor(240, 230, 200));
    EXPECT_GT(window->paintFrame(painter).boundingRect().width(), 280);
}

TEST_P(PaintingTest, AResizedWindowIsPaintedWholeAtItsNewScale)
{
    window->resize(1536, 1152);
    store = QImage(QSize(1536, 1152) * scale(), QImage::Format_RGB32);
    store.setDevicePixelRatio(scale());
    store.fill(Qt::magenta);
    QCoreApplication::sendPostedEvents();
    QResizeEvent resized(window->size(), QSize(1024, 768));
    QCoreApplication::sendEvent(window.get(), &resized);
    paint();
    // The canvas, 1.5 times as large, fills the window: all of it is painted again, the kept
    // card made again at the new scale.
    EXPECT_EQ(store.pixelColor(QPointF(QPointF(200, 250) * 1.5 * scale()).toPoint()), QColor(20, 90, 160));
    EXPECT_EQ(store.pixelColor(QPointF(QPointF(500, 700) * 1.5 * scale()).toPoint()), QColor(Qt::white));
    EXPECT_EQ(store.pixelColor(QPointF(QPointF(700, 450) * 1.5 * scale()).toPoint()), QColor(60, 170, 80));
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintingTest, ::testing::Values(1.0, 2.0),
    [](const ::testing::TestParamInfo<qreal>& info) { return info.param == 1 ? "1x" : "2x"; });

} // namespace
} // namespace olvy
