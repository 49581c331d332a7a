// A scrolling step of a card grid (offset change, then the layout pass that swaps cells at the
// edges) with 1000 items, against the same step with 40 items: the work should follow the cells
// in view, not the length of the list. And a turn of the wheel (15 transforms) against an empty
// layout pass: transforms never lay out. And a million moves of a view placed by its frame that
// a rule refers to: the memory the process holds stays flat, however often it moves.
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

using namespace olvy;

namespace {

class Cards : public CollectionViewDataSource {
public:
    explicit Cards(int count) : m_count(count) {}
    int numberOfItemsInSection(CollectionView*, int) override { return m_count; }
    CollectionViewCell* cellForItemAtIndexPath(CollectionView* view, const IndexPath& at) override
    {
        auto* cell = view->dequeueReusableCellWithReuseIdentifier(QStringLiteral("card"), at);
        if (cell->contentView()->subviews().isEmpty())
            cell->contentView()->addSubview(new Label);
        static_cast<Label*>(cell->contentView()->subviews().first())->setText(QStringLiteral("Card %1").arg(at.item));
        return cell;
    }

private:
    int m_count;
};

void scrollStep(benchmark::State& state)
{
    Window window;
    Cards cards(int(state.range(0)));
    auto* layout = new CollectionViewFlowLayout;
    layout->itemSize = QSizeF(256, 350);
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 0;
    auto* grid = new CollectionView(QRectF(0, 64, 1024, 704), layout);
    grid->registerClass<CollectionViewCell>(QStringLiteral("card"));
    grid->setDataSource(&cards);
    window.rootView()->addSubview(grid);
    window.layoutIfNeeded();
    // Up and down over the first rows, so both lists scroll the same distances.
    qreal offset = 0;
    qreal step = 10;
    for (auto _ : state) {
        offset += step;
        if (offset > 3000 || offset < 0)
            step = -step;
        grid->setContentOffset(QPointF(0, offset));
        window.layoutIfNeeded();
    }
}
BENCHMARK(scrollStep)->Arg(40)->Arg(1000)->Name("scroll_step/items");

void wheelTurn(benchmark::State& state)
{
    Window window;
    auto* disc = new View(QRectF(0, 64, 600, 600));
    window.rootView()->addSubview(disc);
    for (int i = 0; i < 14; ++i)
        disc->addSubview(new View(QRectF(300 + i * 10, 300, 60, 40)));
    window.layoutIfNeeded();
    const bool turn = state.range(0) != 0;
    qreal angle = 0;
    for (auto _ : state) {
        if (turn) {
            angle += 0.5;
            disc->setTransform(QTransform().rotate(-angle));
            for (View* item : disc->subviews())
                item->setTransform(QTransform().rotate(angle));
        }
        window.layoutIfNeeded();
    }
}
BENCHMARK(wheelTurn)->Arg(0)->Arg(1)->Name("wheel_turn/transforms");

// Resident memory of this process in KiB, from /proc/self/status.
double residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    }
    return 0;
}

void framePinMoves(benchmark::State& state)
{
    Window window;
    auto* screen = new View(QRectF(0, 64, 1024, 704));
    window.rootView()->addSubview(screen);
    auto* moved = new View(QRectF(10, 10, 200, 100));
    auto* follower = new Label;
    follower->setText(QStringLiteral("follows"));
    screen->addSubview(moved);
    screen->addSubview(follower);
    // The rule names the frame-placed view, so four pins hold it where its frame says.
    screen->addConstraint(follower, LayoutAttribute::Top, LayoutRelation::Equal, moved, LayoutAttribute::Bottom, 1, 8);
    screen->addConstraint(follower, LayoutAttribute::Left, LayoutRelation::Equal, moved, LayoutAttribute::Left);
    window.layoutIfNeeded();
    const double before = residentKiB();
    int step = 0;
    for (auto _ : state) {
        ++step;
        moved->setFrame(QRectF(10 + step % 600, 10 + step % 400, 200, 100));
        window.layoutIfNeeded();
    }
    state.counters["resident_growth_KiB"] = residentKiB() - before;
    benchmark::DoNotOptimize(follower->frame());
}
BENCHMARK(framePinMoves)->Iterations(1000000)->Name("frame_pin_moves");

} // namespace
