// Whole frames as the shopper sees them: what a frame changes (a touch, a scroll, a letter, a
// screen built), the layout pass and the window painted into a backing store of its real pixel
// size, then copied out as a flush to the screen does. Each frame is timed alone and followed by
// its floor, timed alone too: filling and copying a backing store of the same size, the memory
// bandwidth limit. The counters give p50 and p95 of both, and the ratio of the frame's p95 to
// the floor's p50, at 1x (1024 x 768), 2x (2048 x 1536) and in a letterboxed 1920 x 1080 window.
//
// Usage: frame_bench [CATALOGUE] [benchmark options]. Screens show the bundled catalogue; the
// search keystrokes run on CATALOGUE when given (bench/run.sh gives a 120000-fragrance one).

#include "app/FragranceCard.h"
#include "data/DatabaseHelper.h"
#include "data/FragranceManager.h"
#include "discovery/StyleManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "screens/OlvyFragrancesResultsViewController.h"
#include "screens/OlvySearchViewController.h"
#include "screens/OlvyStoryboard.h"
#include "screens/OlvyStyleFragrancesViewController.h"
#include "wheel/OlvyWheelViewController.h"
#include "wheel/WheelScrollViewManager.h"

#include "OffscreenApplication.h"
#include "SearchTyping.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace olvy;

namespace {

struct Surface {
    const char* name;
    QSize window;
    qreal scale;
};
const Surface kSurfaces[] = {{"1x", {1024, 768}, 1}, {"2x", {1024, 768}, 2}, {"1920x1080", {1920, 1080}, 1}};

// The window's backing store at its real pixel size, and the screen it is flushed to. It
// keeps its pixels from frame to frame, as a window's does: the first frame (untimed) paints
// all of it, as a window shown for the first time; later ones what changed. A flush copies
// what the frame painted, as a window's flush of its painted region does.
class BackingStore {
public:
    BackingStore(const Surface& surface, Window& window)
        : m_pixels(surface.window * surface.scale, QImage::Format_RGB32)
        , m_screen(m_pixels.size(), QImage::Format_RGB32)
    {
        m_pixels.setDevicePixelRatio(surface.scale);
        paint(window, QRect(QPoint(), surface.window));
    }
    void paint(Window& window, const QRegion& exposed = {})
    {
        QRegion painted;
        {
            QPainter painter(&m_pixels);
            painted = window.paintFrame(painter, exposed);
        }
        const QTransform toPixels = QTransform::fromScale(m_pixels.devicePixelRatio(), m_pixels.devicePixelRatio());
        for (const QRect& rect : painted)
            flush(toPixels.mapRect(QRectF(rect)).toAlignedRect() & m_pixels.rect());
    }
    // The floor: every pixel written once and copied once.
    void fillAndFlush()
    {
        m_pixels.fill(Qt::white);
        flush(m_pixels.rect());
    }

private:
    void flush(const QRect& rect)
    {
        const qsizetype line = m_pixels.bytesPerLine();
        const qsizetype start = rect.top() * line + rect.left() * qsizetype(sizeof(QRgb));
        uchar* to = m_screen.bits() + start;
        const uchar* from = m_pixels.constBits() + start;
        // Whole lines are one block, as the floor's are.
        if (rect.width() == m_pixels.width()) {
            std::memcpy(to, from, size_t(line * rect.height()));
            return;
        }
        for (int y = 0; y < rect.height(); ++y)
            std::memcpy(to + y * line, from + y * line, size_t(rect.width()) * sizeof(QRgb));
    }

    QImage m_pixels;
    QImage m_screen;
};

// One kind of frame: `prepare` (not timed) sets up the next frame, `change` is the frame's own
// work before the layout pass and the paint; `done` (not timed) tidies after the frame.
struct FrameKind {
    std::function<void()> prepare = [] {};
    std::function<void()> change;
    std::function<void()> done = [] {};
};

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double percentile(std::vector<double> times, double fraction)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, size_t(fraction * double(times.size())))];
}

void processPendingEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The application as the shop runs it: the home screen at the root of the navigation stack.
struct Shop {
    Window window;
    NavigationController* navigation = nullptr;

    Shop()
    {
        registerStoryboard();
        registerWheelScene();
        UserDefaults::standardUserDefaults().setStringArray({QStringLiteral("en")}, QStringLiteral("AppleLanguages"));
        navigation = new NavigationController(instantiate(scenes::kHome));
        window.setRootViewController(navigation);
        window.layoutIfNeeded();
    }
    static ViewController* instantiate(const QString& scene)
    {
        return Storyboard::named(scenes::kStoryboard).instantiateViewControllerWithIdentifier(scene);
    }
    // The scene made ready as the screen before it would hand it over.
    static ViewController* prepared(const QString& scene)
    {
        ViewController* screen = instantiate(scene);
        if (auto* results = qobject_cast<OlvyFragrancesResultsViewController*>(screen))
            results->fragrances = FragranceManager().allFragrancesForLanguage(QStringLiteral("en"));
        if (auto* style = qobject_cast<OlvyStyleFragrancesViewController*>(screen))
            style->fragranceStyle = StyleManager().findAllStyles().value(0);
        // The details and pyramid screens of a stocked fragrance with notes and a full grid; the
        // not-stocked screen of an unstocked one with four suggestions to draw.
        const QString language = QStringLiteral("en");
        const QString handedOver = scene == scenes::kNotStocked ? QStringLiteral("Grapefruit Riviera") : QStringLiteral("Blue Hour");
        FragranceDestination::handOver(screen, FragranceManager().findFragrancesForSearchTerm(handedOver, language).value(0));
        return screen;
    }
    template <class Screen>
    Screen* show(const QString& scene)
    {
        auto* screen = qobject_cast<Screen*>(prepared(scene));
        navigation->pushViewController(screen, false);
        processPendingEvents();
        window.layoutIfNeeded();
        return screen;
    }
    void backHome()
    {
        navigation->popToRootViewControllerAnimated(false);
        processPendingEvents();
    }
};

Shop* g_shop = nullptr;

void measureFrames(benchmark::State& state, const Surface& surface, const FrameKind& kind)
{
    g_shop->window.resize(surface.window);
    BackingStore store(surface, g_shop->window);
    std::vector<double> frames, floors;
    for (auto _ : state) {
        kind.prepare();
        QElapsedTimer timer;
        timer.start();
        kind.change();
        store.paint(g_shop->window);
        frames.push_back(milliseconds(timer));
        state.SetIterationTime(frames.back() / 1e3);
        kind.done();
        timer.restart();
        store.fillAndFlush();
        floors.push_back(milliseconds(timer));
    }
    state.counters["p50_ms"] = percentile(frames, 0.5);
    state.counters["p95_ms"] = percentile(frames, 0.95);
    state.counters["floor_p50_ms"] = percentile(floors, 0.5);
    state.counters["floor_p95_ms"] = percentile(floors, 0.95);
    state.counters["ratio_p95"] = percentile(frames, 0.95) / percentile(floors, 0.5);
}

// Registers `kind` at every surface; `setUp` and `tearDown` run around each surface's frames.
void registerFrames(const std::string& name, int frames, const std::function<FrameKind()>& setUp,
    const std::function<void()>& tearDown = [] { g_shop->backHome(); })
{
    for (const Surface& surface : kSurfaces) {
        benchmark::RegisterBenchmark(("frame/" + name + "/" + surface.name).c_str(), [=](benchmark::State& state) {
            const FrameKind kind = setUp();
            measureFrames(state, surface, kind);
            tearDown();
        })->Iterations(frames)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
}

// The first appearance of a screen: built, pushed and painted; popped again untimed.
void registerFirstAppearance(const QString& scene)
{
    registerFrames("first_" + scene.toStdString(), 30, [scene] {
        FrameKind kind;
        kind.change = [scene] { g_shop->navigation->pushViewController(Shop::prepared(scene), false); };
        kind.done = [] { g_shop->backHome(); };
        return kind;
    });
}

// A finger held on the wheel's rim, moving up and down it a little each frame.
void registerWheelDrag()
{
    registerFrames("wheel_drag", 120, [] {
        g_shop->show<OlvyWheelViewController>(scenes::kWheel);
        auto finger = std::make_shared<QPointF>(25, 175);
        auto step = std::make_shared<qreal>(8);
        g_shop->window.dispatchTouch(Touch::Phase::Began, *finger);
        FrameKind kind;
        kind.change = [finger, step] {
            if (finger->y() + *step > 657 || finger->y() + *step < 175)
                *step = -*step;
            *finger += QPointF(0, *step);
            g_shop->window.dispatchTouch(Touch::Phase::Moved, *finger);
        };
        return kind;
    }, [] {
        g_shop->window.dispatchTouch(Touch::Phase::Cancelled, QPointF(25, 175));
        g_shop->backHome();
    });
}

// A step of the wheel coasting after a flick: the rotation its timer applies, and the paint.
void registerWheelCoast()
{
    registerFrames("wheel_coast", 120, [] {
        auto* screen = g_shop->show<OlvyWheelViewController>(scenes::kWheel);
        // The timer turns the disc a little further every step, from where the gesture left it.
        auto angle = std::make_shared<float>(0);
        FrameKind kind;
        kind.change = [wheel = screen->fragranceWheelImageView, angle] { wheel->rotateWheelWithAngleDiff(*angle += 0.01f); };
        return kind;
    });
}

// The result grid of every stocked fragrance scrolled 10 points a frame, down and back up.
void registerGridScroll()
{
    registerFrames("grid_scroll", 120, [] {
        CollectionView* grid = g_shop->show<OlvyFragrancesResultsViewController>(scenes::kResults)->fragrancesCollectionView;
        auto step = std::make_shared<qreal>(10);
        FrameKind kind;
        kind.change = [grid, step] {
            const qreal offset = grid->contentOffset().y() + *step;
            if (offset > 3000 || offset < 0)
                *step = -*step;
            grid->setContentOffset(QPointF(0, grid->contentOffset().y() + *step));
        };
        return kind;
    });
}

// A frame of the slide that brings the result grid in over the home screen: the animation
// clock's next tick is waited for (untimed), so that every frame moves the slide on. The
// grid is built and laid out before the slide starts (untimed: its first appearance is timed
// with the other screens'), so the frames are those of the slide itself.
void registerPushAnimation()
{
    registerFrames("push_animation", 120, [] {
        FrameKind kind;
        kind.prepare = [] {
            if (!Animator::shared().isBusy()) {
                g_shop->backHome();
                g_shop->navigation->pushViewController(Shop::prepared(scenes::kResults), true);
                g_shop->window.layoutIfNeeded();
            }
            QThread::msleep(Animator::kFrameMilliseconds + 1);
        };
        kind.change = [] { QCoreApplication::processEvents(); };
        return kind;
    }, [] {
        Animator::shared().finishAll();
        g_shop->backHome();
    });
}

// One letter typed into the fragrance search that holds the word's earlier letters, for
// lengths 1 to 6 in turn; the field is set back untimed.
void registerSearchKeystroke(const QString& catalogue)
{
    registerFrames("search_keystroke", 36, [catalogue] {
        if (!catalogue.isEmpty())
            DatabaseHelper::sharedInstance().replaceDatabase(catalogue);
        auto* search = qobject_cast<OlvySearchViewController*>(Shop::instantiate(scenes::kSearch));
        search->searchType = OlvySearchViewController::kMatchMyFavourite;
        g_shop->navigation->pushViewController(search, false);
        processPendingEvents();
        auto typed = std::make_shared<int>(0);
        const QString word = bench::sixLetterWord();
        FrameKind kind;
        kind.prepare = [search, typed, word] {
            *typed = *typed % 6 + 1;
            search->searchTextField->setText(word.left(*typed - 1));
            bench::waitForResults(search);
            g_shop->window.layoutIfNeeded();
        };
        // The frame is what the keystroke holds the main thread for; the rows follow.
        kind.done = [search] { bench::waitForResults(search); };
        kind.change = [search, typed, word] { search->searchTextField->insertText(word.mid(*typed - 1, 1)); };
        return kind;
    });
}

} // namespace

int main(int argc, char** argv)
{
    OffscreenBenchApplication application(argc, argv);
    const QString catalogue = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    Shop shop;
    g_shop = &shop;

    for (const QString& scene : {scenes::kIntro, scenes::kHome, scenes::kSearch, scenes::kResults, scenes::kStyle,
             scenes::kStyleFragrances, scenes::kWheel, scenes::kFragranceDetails, scenes::kPyramid, scenes::kNotStocked})
        registerFirstAppearance(scene);
    registerWheelDrag();
    registerWheelCoast();
    registerGridScroll();
    registerPushAnimation();
    registerSearchKeystroke(catalogue);

    return OffscreenBenchApplication::run();
}
