// Keystroke latency of the search screen on a large catalogue, beside the bare query the screen
// runs for the same term, in the same run. "keystroke_N/screen" types the N-th letter and
// lasts until the complete list is painted (the search runs off the main thread);
// "keystroke_N/held" is the main thread's part of it: the letter, the search handed over and
// the frame painted. "keystroke_N/floor" is the query for N letters.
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

#include <cstdio>
#include <string>

using namespace olvy;
using bench::withP95;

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

    // The screen's keystroke types the N-th letter of the word into a field that holds the first
    // N-1 (set beforehand, not timed); the floor runs the search for the same N letters.
    for (int typed = 1; typed <= 6; ++typed) {
        const std::string name = "keystroke_" + std::to_string(typed);
        // "held": the main thread's part (the letter, the search handed over, the frame painted);
        // "screen": from the letter to the complete list painted.
        for (const bool complete : {false, true}) {
            withP95(benchmark::RegisterBenchmark((name + (complete ? "/screen" : "/held")).c_str(), [&, typed, complete](benchmark::State& state) {
                TextField* field = search->searchTextField;
                for (auto _ : state) {
                    state.PauseTiming();
                    field->setText(word.left(typed - 1));
                    bench::waitForResults(search);
                    paint();
                    state.ResumeTiming();
                    field->insertText(word.mid(typed - 1, 1));
                    if (complete)
                        bench::waitForResults(search);
                    paint();
                    if (!complete) {
                        state.PauseTiming();
                        bench::waitForResults(search);
                        state.ResumeTiming();
                    }
                }
                state.counters["rows"] = double(search->resultCount());
            }))->Unit(benchmark::kMillisecond);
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
