// Keystroke-to-rows-shown latency of the search screen on a large catalogue, beside the bare
// query the screen runs for the same term, in the same run. One keystroke is: the letter goes
// into the field, the search runs, the list reloads and the window lays out the rows on screen.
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

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace olvy;

namespace {

benchmark::internal::Benchmark* withP95(benchmark::internal::Benchmark* benchmark)
{
    return benchmark->ComputeStatistics("p95", [](const std::vector<double>& times) {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(0.95 * double(sorted.size())))];
    });
}

// A six-letter word that starts a fragrance name of the catalogue.
QString sixLetterWord()
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(DatabaseHelper::sharedInstance().database(),
        "select name from fragrance where stocked = 1 and name is not null limit 500", -1, &statement, nullptr);
    QString word = QStringLiteral("orange");
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        const QString first = name.section(QLatin1Char(' '), 0, 0);
        if (first.size() >= 6 && first.left(6).toLower() == first.left(6).toLower().toLatin1()) {
            word = first.left(6).toLower();
            break;
        }
    }
    sqlite3_finalize(statement);
    return word;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screens_bench CATALOGUE [benchmark options]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("OLVY_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    QFile::copy(QString::fromLocal8Bit(argv[1]), DatabaseHelper::databasePath());

    registerStoryboard();
    Window window;
    auto* navigation = new NavigationController(Storyboard::named(scenes::kStoryboard).instantiateViewControllerWithIdentifier(scenes::kHome));
    window.setRootViewController(navigation);
    auto* search = qobject_cast<OlvySearchViewController*>(Storyboard::named(scenes::kStoryboard).instantiateViewControllerWithIdentifier(scenes::kSearch));
    search->searchType = OlvySearchViewController::kMatchMyFavourite;
    navigation->pushViewController(search, false);
    window.layoutIfNeeded();
    const QString word = sixLetterWord();
    std::fprintf(stderr, "typing \"%s\"\n", qPrintable(word));

    // Keystroke /N types the N-th letter of the word into a field that holds the first N-1
    // (set beforehand, not timed); the bare query /N runs the search for the same N letters.
    withP95(benchmark::RegisterBenchmark("keystroke_to_rows_shown", [&](benchmark::State& state) {
        TextField* field = search->searchTextField;
        const int typed = int(state.range(0));
        for (auto _ : state) {
            state.PauseTiming();
            field->setText(word.left(typed - 1));
            window.layoutIfNeeded();
            state.ResumeTiming();
            field->insertText(word.mid(typed - 1, 1));
            window.layoutIfNeeded();
        }
        state.counters["rows"] = double(search->resultCount());
    }))->DenseRange(1, 6)->Unit(benchmark::kMillisecond);
    withP95(benchmark::RegisterBenchmark("bare_query", [&](benchmark::State& state) {
        FragranceManager manager;
        const QString term = word.left(int(state.range(0)));
        qsizetype rows = 0;
        for (auto _ : state) {
            auto found = manager.findFragrancesForSearchTerm(term, QStringLiteral("en"));
            rows = found.size();
            benchmark::DoNotOptimize(found);
        }
        state.counters["rows"] = double(rows);
    }))->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
