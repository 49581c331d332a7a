// Keystroke latency of the search screen on a large catalogue, beside the bare query the screen
// runs for the same term, in the same run. "keystroke_N/screen" types the N-th letter and
// lasts until the complete list is painted (the search runs off the main thread);
// "keystroke_N/first" until its first rows are painted (the first screenful, or the complete
// list when that comes first); "keystroke_N/held" is the main thread's part of it: the letter,
// the search handed over and the frame painted. "keystroke_N/floor" is the query for N letters.
//
// Usage: screens_bench CATALOGUE [benchmark options] (a `olvy-catalog synth --fragrances 120000`
// file; bench/run.sh makes one).

#include "data/DatabaseHelper.h"
#include "data/FragranceManager.h"
#include "platform/foundation/FileSystem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "screens/OlvySearchViewController.h"
#include "screens/OlvyStoryboard.h"

#include "OffscreenApplication.h"
#include "Percentile.h"
#include "SearchTyping.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace olvy;
using bench::withP95;

namespace {
// Whether `list` starts with the rows of `start`, in their order.
bool startsWith(const QList<Fragrance>& list, const QList<Fragrance>& start)
{
    return start.size() <= list.size()
        && std::equal(start.cbegin(), start.cend(), list.cbegin(), [](const Fragrance& a, const Fragrance& b) { return a.fragranceId == b.fragranceId; });
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screens_bench CATALOGUE [benchmark options]\n");
        return 2;
    }
    OffscreenBenchApplication application(argc, argv);
    QFile::copy(QString::fromLocal8Bit(argv[1]), DatabaseHelper::databasePath());

    registerStoryboard();
    Window window;
    auto* navigation = new NavigationController(Storyboard::named(scenes::kStoryboard).instantiateViewControllerWithIdentifier(scenes::kHome));
    window.setRootViewController(navigation);
    auto* search = qobject_cast<OlvySearchViewController*>(Storyboard::named(scenes::kStoryboard).instantiateViewControllerWithIdentifier(scenes::kSearch));
    search->searchType = OlvySearchViewController::kMatchMyFavourite;
    navigation->pushViewController(search, false);
    window.layoutIfNeeded();
    const QString word = bench::sixLetterWord();
    QImage backingStore(QSize(1024, 768), QImage::Format_RGB32);
    const auto paint = [&] {
        QPainter painter(&backingStore);
        window.paintFrame(painter);
    };
    std::fprintf(stderr, "typing \"%s\"\n", qPrintable(word));

    // Each keystroke waits untimed for the list before it (the whole catalogue for the first
    // letter), so a few keystrokes a repetition, not as many as fill a minimum time.
    constexpr int kKeystrokesPerRepetition = 2;
    // The screen's keystroke types the N-th letter of the word into a field that holds the first
    // N-1 (set beforehand, not timed); the floor runs the search for the same N letters.
    for (int typed = 1; typed <= 6; ++typed) {
        const std::string name = "keystroke_" + std::to_string(typed);
        // "held": the main thread's part (the letter, the search handed over, the frame painted);
        // "first": from the letter to its first rows painted; "screen": to the complete list painted.
        for (const char* until : {"held", "first", "screen"}) {
            withP95(benchmark::RegisterBenchmark((name + "/" + until).c_str(), [&, typed, until = std::string(until)](benchmark::State& state) {
                TextField* field = search->searchTextField;
                int firstRows = 0;
                for (auto _ : state) {
                    state.PauseTiming();
                    field->setText(word.left(typed - 1));
                    bench::waitForResults(search);
                    paint();
                    state.ResumeTiming();
                    field->insertText(word.mid(typed - 1, 1));
                    if (until == "first")
                        bench::waitForFirstRows(search);
                    else if (until == "screen")
                        bench::waitForResults(search);
                    paint();
                    state.PauseTiming();
                    if (until == "first") {
                        firstRows = search->resultCount();
                        // Dropped within this block, before the timing resumes: the last hold on a long
                        // list frees it, which takes long.
                        const QList<Fragrance> shown = std::get<QList<Fragrance>>(search->results);
                        bench::waitForResults(search);
                        // The first rows painted must be the complete list's first rows, in its order.
                        if (!startsWith(std::get<QList<Fragrance>>(search->results), shown))
                            state.SkipWithError("the first rows are not the complete list's first rows");
                    } else {
                        bench::waitForResults(search);
                    }
                    state.ResumeTiming();
                }
                state.counters[until == "first" ? "rows_first" : "rows"] = double(until == "first" ? firstRows : search->resultCount());
            }))->Unit(benchmark::kMillisecond)
                ->Iterations(kKeystrokesPerRepetition);
        }
        withP95(benchmark::RegisterBenchmark((name + "/floor").c_str(), [&, typed](benchmark::State& state) {
            FragranceManager manager;
            const QString term = word.left(typed);
            qsizetype rows = 0;
            for (auto _ : state) {
                auto found = manager.findFragrancesForSearchTerm(term, QStringLiteral("en"));
                rows = found.size();
                benchmark::DoNotOptimize(found);
            }
            state.counters["rows"] = double(rows);
        }))->Unit(benchmark::kMillisecond);
    }

    return OffscreenBenchApplication::run();
}
