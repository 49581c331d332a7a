// The wheel's rotation step against a floor measured in the same run: a step that only sets
// the disc's transform. The full step also turns the thirteen items and keeps the counts; the
// recycling variant crosses a ring position every time, so one item view moves each step.
// A coast is a run of 100 such steps, 0.01 rad apart. Ratios: full step / floor <= 3; the
// paired benchmark reports them directly.

#include "wheel/WheelScrollView.h"
#include "wheel/WheelScrollViewManager.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

using namespace olvy;

namespace {

constexpr float kDegree = float(M_PI / 180);

struct WheelOnScreen {
    Window window;
    WheelScrollViewManager* wheel = new WheelScrollViewManager(QRectF(-390, 66, 700, 700));

    WheelOnScreen()
    {
        wheel->itemsArray = {QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("4.jpg"),
            QStringLiteral("5.jpg"), QStringLiteral("6.jpg"), QStringLiteral("7.jpg"), QStringLiteral("1.jpg"),
            QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("4.jpg"), QStringLiteral("5.jpg"),
            QStringLiteral("6.jpg")};
        wheel->angle = 180;
        wheel->noOfVisibleItems = 13;
        wheel->itemSize = 40;
        wheel->radiusOffset = 35;
        wheel->isItemImageLandscape = true;
        wheel->zoomEffect = true;
        window.rootView()->addSubview(wheel);
        wheel->loadView();
        Animator::shared().finishAll();
        window.layoutIfNeeded();
    }
};

// The floor: the disc alone turned to a new angle.
class FloorStep {
public:
    explicit FloorStep(WheelOnScreen& screen)
        : m_disc(screen.wheel->wheelScrollView())
        , m_initial(m_disc->transform())
    {
        // Its kind (identity) worked out once, so that every copy below knows it and the floor
        // pays for the rotation only.
        (void)m_initial.type();
    }
    void operator()()
    {
        m_x += 0.001f;
        m_disc->setTransform(QTransform(m_initial).rotateRadians(-m_x));
    }
    void report(benchmark::State&) const {}

private:
    View* m_disc;
    QTransform m_initial;
    float m_x = 0;
};

// A full step that crosses a ring position each time: 6 and 7.3 degrees lie either side of the
// rounding point of positions 1 and 2 (19.5 degrees, from 12.86 at rest).
class RecyclingStep {
public:
    explicit RecyclingStep(WheelOnScreen& screen) : m_wheel(screen.wheel) {}
    void operator()()
    {
        m_wheel->rotateWheelWithAngleDiff(m_which ? 7.3f * kDegree : 6.0f * kDegree);
        m_which = !m_which;
    }
    void report(benchmark::State& state) const
    {
        if (std::abs(m_wheel->itemIndexChangeDiff()) != 1)
            state.SkipWithError("the step did not recycle one item");
    }

private:
    WheelScrollViewManager* m_wheel;
    bool m_which = false;
};

// A coast: 100 steps of 0.01 rad, as the 100 Hz timer makes them.
class Coast {
public:
    static constexpr int kSteps = 100;
    explicit Coast(WheelOnScreen& screen) : m_wheel(screen.wheel) {}
    void operator()()
    {
        for (int step = 1; step <= kSteps; ++step)
            m_wheel->rotateWheelWithAngleDiff(m_start + 0.01f * float(step));
        m_start = -m_start;
    }
    void report(benchmark::State& state) const { state.SetItemsProcessed(state.iterations() * kSteps); }

private:
    WheelScrollViewManager* m_wheel;
    float m_start = 0;
};

// Each step alone, on a wheel of its own; the step then reports what it has to say.
template <typename Step>
void stepping(benchmark::State& state)
{
    WheelOnScreen screen;
    Step step(screen);
    for (auto _ : state)
        step();
    step.report(state);
}
BENCHMARK(stepping<FloorStep>)->Name("wheel_step/floor_disc_transform");
BENCHMARK(stepping<RecyclingStep>)->Name("wheel_step/full_recycling_one_item");
// Counted per step.
BENCHMARK(stepping<Coast>)->Name("wheel_coast/hundred_steps");

// The three above in alternating batches of a few microseconds, each on its own wheel: the
// machine's drift (clock speed, neighbours) then falls on floor and steps alike, and the
// counters give each step's time in nanoseconds and its ratio to the floor's.
void pairedWithTheFloor(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 100;
    WheelOnScreen floorScreen, recyclingScreen, coastScreen;
    FloorStep floor(floorScreen);
    RecyclingStep recycling(recyclingScreen);
    Coast coast(coastScreen);
    Clock::duration floorTime{}, recyclingTime{}, coastTime{};
    const auto timed = [](auto& step, int times, Clock::duration& total) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < times; ++i)
            step();
        const Clock::duration taken = Clock::now() - start;
        total += taken;
        return taken;
    };
    for (auto _ : state) {
        const Clock::duration taken = timed(floor, kBatch, floorTime) + timed(recycling, kBatch, recyclingTime)
            + timed(coast, 1, coastTime);
        state.SetIterationTime(std::chrono::duration<double>(taken).count());
    }
    const double steps = double(state.iterations()) * kBatch;
    const auto nanoseconds = [](Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); };
    state.counters["floor_ns"] = nanoseconds(floorTime) / steps;
    state.counters["recycling_ns"] = nanoseconds(recyclingTime) / steps;
    state.counters["coast_ns"] = nanoseconds(coastTime) / steps; // one coast of 100 steps per batch
    state.counters["recycling_ratio"] = nanoseconds(recyclingTime) / nanoseconds(floorTime);
    state.counters["coast_ratio"] = nanoseconds(coastTime) / nanoseconds(floorTime);
}
BENCHMARK(pairedWithTheFloor)->Name("wheel_step/paired_with_floor")->UseManualTime();

} // namespace
