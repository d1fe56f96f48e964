#pragma once

// Timing helpers shared by the benchmarks that report percentiles of single operations.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

inline double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Median, 99th percentile and maximum of the timings as the benchmark's counters.
inline void reportPercentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}
