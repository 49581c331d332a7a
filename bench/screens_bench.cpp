// Keystroke-to-rows-shown latency of the search screen on a large catalogue, beside the bare
// query the screen runs for the same term, in the same run. One keystroke is: the letter goes
// into the field, the search runs, the list reloads and the window lays out the rows on screen.
// "keystroke_N/screen" types the N-th letter; "keystroke_N/floor" is the query for N letters.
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

#include "Percentile.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace olvy;
using bench::withP95;

namespace {

// Typed as a customer would: plain letters (no apostrophe, digit or accent, which the search
// would not fold the same way).
bool isPlainWord(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128 && c.isLetter(); });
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
        if (first.size() >= 6 && isPlainWord(first.left(6))) {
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

    // The screen's keystroke types the N-th letter of the word into a field that holds the first
    // N-1 (set beforehand, not timed); the floor runs the search for the same N letters.
    for (int typed = 1; typed <= 6; ++typed) {
        const std::string name = "keystroke_" + std::to_string(typed);
        withP95(benchmark::RegisterBenchmark((name + "/screen").c_str(), [&, typed](benchmark::State& state) {
            TextField* field = search->searchTextField;
            for (auto _ : state) {
                state.PauseTiming();
                field->setText(word.left(typed - 1));
                window.layoutIfNeeded();
                state.ResumeTiming();
                field->insertText(word.mid(typed - 1, 1));
                window.layoutIfNeeded();
            }
            state.counters["rows"] = double(search->resultCount());
        }))->Unit(benchmark::kMillisecond);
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

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
