// The retailer's insights at scale: each report page read from the daily roll-ups, beside the
// out-of-stock table counted straight from the raw hits, and the collector's storing rate, on
// the databases named on the command line (made with `olvy-insights synth`):
//   insights_bench --database FILE|postgresql://… [--database …] [benchmark options]
// The pages cover the whole history (the widest filter a retailer can ask for) and one store.
// Times are wall-clock: on PostgreSQL the work is the server's, not this process's.
#include "Collector.h"
#include "Report.h"
#include "Schema.h"
#include "SqlConnection.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace olvy::insights;

// One database under measurement, with the two filters run against it. It owns the connection,
// while the registered benchmarks hold a plain pointer to it, so an entry must keep its address
// until they have run.
struct Source {
    QString name;  // "sqlite" or "postgresql"
    std::unique_ptr<SqlConnection> db;
    ReportFilter everything;
    ReportFilter oneStore;
};

// main adds every database before it takes the address of any entry. Adding one after registration
// could reallocate the vector and leave the benchmarks' pointers dangling.
std::vector<Source>& sources()
{
    static std::vector<Source> list;
    return list;
}

// The history's whole span and its first store.
void measureSpan(Source& source)
{
    // Without GROUP BY the aggregates give one row even for an empty table, holding NULLs, so the
    // empty checks below only cover a result with no row at all.
    const std::vector<SqlRow> span = source.db->rows(QStringLiteral("SELECT MIN(day), MAX(day), MIN(store) FROM daily_languages"));
    const QString from = span.empty() ? QString() : textOf(span.front()[0]);
    const QString to = span.empty() ? QString() : textOf(span.front()[1]);
    source.everything = {from, to, {}};
    source.oneStore = {from, to, span.empty() ? QString() : textOf(span.front()[2])};
}

void BM_Page(benchmark::State& state, Source* source, const char* page, bool oneStore)
{
    const ReportFilter& filter = oneStore ? source->oneStore : source->everything;
    // Built once before the loop, so each iteration of a run judges the fleet against the same
    // moment.
    const FleetRules rules{QDateTime::currentMSecsSinceEpoch(), 9, 19, QTimeZone::utc()};
    size_t rows = 0;
    for (auto _ : state) {
        // Any name other than "demand" or "journeys" ends up at the fleet page, so a new page
        // needs its own branch here as well as an entry in main's list.
        const ReportPage report = std::strcmp(page, "demand") == 0 ? demandPage(*source->db, filter)
            : std::strcmp(page, "journeys") == 0                   ? journeysPage(*source->db, filter)
                                                                   : fleetPage(*source->db, filter, rules);
        // Reset each time, so the counter shows the rows of one report and not a sum that grows
        // with the iterations.
        rows = 0;
        for (const ReportTable& table : report.tables)
            rows += table.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

// The demand page's first table counted from the hits themselves, for comparison.
void BM_RawOutOfStock(benchmark::State& state, Source* source, bool oneStore)
{
    const ReportFilter& filter = oneStore ? source->oneStore : source->everything;
    size_t rows = 0;
    for (auto _ : state) {
        // Both day bounds are inclusive, and grouping by label makes the row count the number of
        // distinct labels.
        rows = source->db
                   ->rows(QStringLiteral("SELECT label, COUNT(*), COUNT(DISTINCT store) FROM hits WHERE type = 'event' AND action = 'out_of_stock'"
                                         " AND day >= ?1 AND day <= ?2 AND (?3 = '' OR store = ?3) GROUP BY label"),
                          {filter.from, filter.to, filter.store})
                   .size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

// Storing batches of 100 hits, as the kiosks send them, into the database's own kiosk.
void BM_Ingest(benchmark::State& state, Source* source)
{
    // Static because the library may call this function several times while it settles the
    // iteration count: after three batches the next call goes on from 301 instead of reusing
    // identifiers.
    static qint64 nextId = 1;
    // Identifiers start at 1 again in each process, so the clock in the name keeps one run's hits
    // apart from another's.
    const QString installation = QStringLiteral("bench-ingest-%1").arg(QDateTime::currentMSecsSinceEpoch());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Batch batch{installation, 0, 0, QStringLiteral("Bench"), QStringLiteral("BENCH"), QStringLiteral("0.1"), QStringLiteral("2027-01-01T06:00:00Z"), {}};
    for (auto _ : state) {
        state.PauseTiming();
        // Without this the batch would grow by 100 hits an iteration, while the item count below
        // assumes exactly 100.
        batch.hits.clear();
        for (int i = 0; i < 100; ++i) {
            IncomingHit hit;
            hit.id = nextId++;
            hit.time = now + i;
            // Of 100 hits, 34 are screen views (i = 0, 3, … 99) and 66 are events, spread over the
            // seven labels "Bench 0" to "Bench 6".
            hit.type = i % 3 == 0 ? QStringLiteral("screenview") : QStringLiteral("event");
            hit.screenName = i % 2 ? QStringLiteral("Home") : QStringLiteral("Direct Search");
            hit.language = QStringLiteral("en");
            hit.category = QStringLiteral("ui_action");
            hit.action = QStringLiteral("out_of_stock");
            hit.label = QStringLiteral("Bench %1").arg(i % 7);
            batch.hits.push_back(hit);
        }
        state.ResumeTiming();
        QString error;
        if (!storeBatch(*source->db, batch, now, &error)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

} // namespace

int main(int argc, char** argv)
{
    // The library expects the program's name first, followed by the arguments not consumed here.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        // A final --database with no value after it fails this test and is passed on to the
        // library.
        if (std::strcmp(argv[i], "--database") == 0 && i + 1 < argc) {
            const QString name = QString::fromLocal8Bit(argv[++i]);
            QString error;
            std::unique_ptr<SqlConnection> db = SqlConnection::open(name, &error);
            // The order matters: migration runs only on a connection that opened. Either failure
            // ends the program before anything is measured.
            if (!db || !Schema::migrate(*db, &error)) {
                std::fprintf(stderr, "insights_bench: %s: %s\n", argv[i], error.toLocal8Bit().constData());
                return 1;
            }
            const QString engine = db->engine() == SqlConnection::Engine::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
            // The filters stay blank here until measureSpan fills them in the loop below.
            sources().push_back({engine, std::move(db), {}, {}});
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (sources().empty()) {
        std::fprintf(stderr, "usage: insights_bench --database FILE|postgresql://… [--database …] [benchmark options]\n");
        return 2;
    }
    // By reference, since the address registered must be that of the entry in the list, not of a
    // copy.
    for (Source& source : sources()) {
        measureSpan(source);
        const std::string engine = source.name.toStdString();
        for (const char* page : {"demand", "journeys", "fleet"}) {
            benchmark::RegisterBenchmark(("page/" + engine + "/" + page + "/all").c_str(), BM_Page, &source, page, false)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("page/" + engine + "/" + page + "/store").c_str(), BM_Page, &source, page, true)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
        benchmark::RegisterBenchmark(("raw/" + engine + "/out_of_stock/all").c_str(), BM_RawOutOfStock, &source, false)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("raw/" + engine + "/out_of_stock/store").c_str(), BM_RawOutOfStock, &source, true)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("ingest/" + engine).c_str(), BM_Ingest, &source)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    // Initialize takes out the options it recognises and lowers the count to match, so it needs a
    // variable it can change.
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
