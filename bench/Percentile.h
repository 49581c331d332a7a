#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace olvy::bench {

// Adds the 95th percentile of the repetitions, beside Google Benchmark's own median.
inline benchmark::internal::Benchmark* withP95(benchmark::internal::Benchmark* benchmark)
{
    return benchmark->ComputeStatistics("p95", [](const std::vector<double>& times) {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(0.95 * double(sorted.size())))];
    });
}

} // namespace olvy::bench
