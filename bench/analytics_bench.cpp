// What recording a usage hit costs the calling (interface) thread, beside an empty call
// measured in the same run. A frame at 60 Hz is 16.7 ms; a hit must stay far below 1.67 ms.
#include "platform/analytics/Analytics.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

[[gnu::noinline]] void emptyCall(const QString& label)
{
    benchmark::DoNotOptimize(label);
}

// Every so many hits the analytics thread is given time to catch up (outside the timing),
// so that the queue measured is the short one a kiosk sees.
constexpr int kHitsBetweenFlushes = 512;

void catchUp(benchmark::State& state, olvy::Analytics& analytics, int64_t& sinceFlush)
{
    if (++sinceFlush < kHitsBetweenFlushes)
        return;
    state.PauseTiming();
    analytics.flush();
    sinceFlush = 0;
    state.ResumeTiming();
}

void BM_EmptyCall(benchmark::State& state)
{
    const QString label = QStringLiteral("Angel");
    for (auto _ : state)
        emptyCall(label);
}
BENCHMARK(BM_EmptyCall);

void BM_SendEvent(benchmark::State& state)
{
    QTemporaryDir folder;
    olvy::Analytics analytics(QDir(folder.path()).filePath(QStringLiteral("outbox.sqlite")));
    olvy::Tracker& tracker = analytics.trackerWithTrackingId(QStringLiteral("UA-bench"));
    tracker.setScreenName(QStringLiteral("Fragrance View"));
    const QString category = QStringLiteral("fragrance_viewed");
    const QMap<QString, QString> fields{{QStringLiteral("fragrance_name"), QStringLiteral("Angel")},
                                        {QStringLiteral("brand_name"), QStringLiteral("Mugler")}};
    int64_t sinceFlush = 0;
    for (auto _ : state) {
        tracker.sendEvent(category, category, category, std::nullopt, fields);
        catchUp(state, analytics, sinceFlush);
    }
}
BENCHMARK(BM_SendEvent);

void BM_ScreenAppearance(benchmark::State& state)
{
    QTemporaryDir folder;
    olvy::Analytics analytics(QDir(folder.path()).filePath(QStringLiteral("outbox.sqlite")));
    olvy::Tracker& tracker = analytics.trackerWithTrackingId(QStringLiteral("UA-bench"));
    const QString name = QStringLiteral("Wheel");
    int64_t sinceFlush = 0;
    for (auto _ : state) {
        tracker.setScreenName(name);
        tracker.sendScreenView();
        catchUp(state, analytics, sinceFlush);
    }
}
BENCHMARK(BM_ScreenAppearance);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
