// The wheel's rotation step against a floor measured in the same run: a step that only sets
// the disc's transform. The full step also turns the thirteen items and keeps the counts; the
// recycling variant crosses a ring position every time, so one item view moves each step.
// A coast is a run of 100 such steps, 0.01 rad apart. Ratios: full step / floor <= 3.

#include "wheel/WheelScrollView.h"
#include "wheel/WheelScrollViewManager.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <benchmark/benchmark.h>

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
void discTransformOnly(benchmark::State& state)
{
    WheelOnScreen screen;
    View* disc = screen.wheel->wheelScrollView();
    const QTransform initial = disc->transform();
    // Its kind (identity) worked out once, so that every copy below knows it and the floor
    // pays for the rotation only.
    (void)initial.type();
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        disc->setTransform(QTransform(initial).rotateRadians(-x));
    }
}
BENCHMARK(discTransformOnly)->Name("wheel_step/floor_disc_transform");

// A full step that crosses a ring position each time: 6 and 7.3 degrees lie either side of the
// rounding point of positions 1 and 2 (19.5 degrees, from 12.86 at rest).
void stepRecyclingOneItem(benchmark::State& state)
{
    WheelOnScreen screen;
    const float angles[] = {6.0f * kDegree, 7.3f * kDegree};
    int which = 0;
    for (auto _ : state) {
        screen.wheel->rotateWheelWithAngleDiff(angles[which]);
        which ^= 1;
    }
    if (std::abs(screen.wheel->itemIndexChangeDiff()) != 1)
        state.SkipWithError("the step did not recycle one item");
}
BENCHMARK(stepRecyclingOneItem)->Name("wheel_step/full_recycling_one_item");

// A coast: 100 steps of 0.01 rad, as the 100 Hz timer makes them; counted per step.
void coastOfHundredSteps(benchmark::State& state)
{
    WheelOnScreen screen;
    float start = 0;
    for (auto _ : state) {
        for (int step = 1; step <= 100; ++step)
            screen.wheel->rotateWheelWithAngleDiff(start + 0.01f * float(step));
        start = -start;
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(coastOfHundredSteps)->Name("wheel_coast/hundred_steps");

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
