// Re-solving a screen after one intrinsic size change, against building and solving the same
// screen from scratch: 40 items in ten rows of four, 150 rules.
#include "platform/layout/Layout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace olvy;

namespace {

constexpr int kRows = 10;
constexpr int kColumns = 4;

// Nothing here deletes the root or the items, which come from the engine given to buildScreen, so
// a Screen may be used only while that engine lives.
struct Screen {
    LayoutItem* root = nullptr;
    std::vector<LayoutItem*> items;
    int constraints = 0;
};

Screen buildScreen(LayoutEngine& engine)
{
    Screen screen;
    screen.root = engine.createItem(nullptr, QStringLiteral("view"));
    VisualFormatViews views;
    for (int i = 0; i < kRows * kColumns; ++i) {
        LayoutItem* item = engine.createItem(screen.root, QStringLiteral("v%1").arg(i));
        const double textWidth = 60.0 + 13.0 * i;
        item->setIntrinsicSize({textWidth, 20});
        // Height trades against width in lines of 20: item 3 has 99 of text, so at a width of 50
        // it needs ceil(1.98) = 2 lines, 40 high. The lower bound of 1 keeps a zero width from
        // dividing by zero.
        if (i % 3 == 0) // every third item wraps, like a story label
            item->setHeightForWidth([textWidth](double width) { return std::ceil(textWidth / std::max(width, 1.0)) * 20; });
        screen.items.push_back(item);
        views.insert(item->name(), item);
    }
    // A row gives 5 spacings and 3 top alignments, 80 over ten rows. Each column gives 10
    // spacings, and the last three add 10 minimum heights each, 70 together.
    auto add = [&](const QString& format, VisualFormatOptions options = {}) {
        screen.constraints += engine.addConstraintsWithVisualFormat(format, options, {}, views).constraints.size();
    };
    for (int row = 0; row < kRows; ++row) {
        const int first = row * kColumns;
        add(QStringLiteral("H:|-8-[v%1]-8-[v%2]-8-[v%3]-8-[v%4]-(>=8)-|").arg(first).arg(first + 1).arg(first + 2).arg(first + 3),
            VisualFormatOption::AlignAllTop);
    }
    for (int column = 0; column < kColumns; ++column) {
        // No closing bar follows the last row, so nothing ties it to the bottom edge and the rows
        // can move down when an item grows.
        QString format = QStringLiteral("V:|-8-");
        for (int row = 0; row < kRows; ++row)
            format += QStringLiteral("[v%1%2]%3")
                          .arg(row * kColumns + column)
                          .arg(column == 0 ? QString() : QStringLiteral("(>=20)"))
                          .arg(row + 1 < kRows ? QStringLiteral("-8-") : QString());
        add(format);
    }
    return screen;
}

void BM_ResolveAfterIntrinsicChange(benchmark::State& state)
{
    LayoutEngine engine;
    Screen screen = buildScreen(engine);
    // The first solve stays outside the loop, so that only re-solving is timed.
    engine.layout(screen.root, {1024, 768});
    LayoutItem* changing = screen.items[17];
    bool wide = false;
    for (auto _ : state) {
        // Alternating makes every pass a real change. Item 17 sits in row 4, whose widths and gaps
        // come to 1149 with 240 and 999 with 90, either side of the 1024 available.
        wide = !wide;
        changing->setIntrinsicSize({wide ? 240.0 : 90.0, wide ? 44.0 : 20.0});
        engine.layout(screen.root, {1024, 768});
        benchmark::DoNotOptimize(changing->frameInRoot());
    }
    state.counters["constraints"] = screen.constraints;
}
BENCHMARK(BM_ResolveAfterIntrinsicChange)->Unit(benchmark::kMicrosecond);

void BM_FullRebuild(benchmark::State& state)
{
    int constraints = 0;
    for (auto _ : state) {
        // Engine and screen live for one pass, so tearing them down is timed as well.
        LayoutEngine engine;
        Screen screen = buildScreen(engine);
        engine.layout(screen.root, {1024, 768});
        benchmark::DoNotOptimize(screen.items[17]->frameInRoot());
        constraints = screen.constraints;
    }
    state.counters["constraints"] = constraints;
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
