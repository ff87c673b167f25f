// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Single durations of a benchmark, reported as percentiles next to the library's mean.
class TTimings {
 public:
  explicit TTimings(size_t expected = 1024) { Ms_.reserve(expected); }

  // Times f once.
  template <class F>
  void Time(F&& f) {
    const auto begin = std::chrono::steady_clock::now();
    f();
    Ms_.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
            .count());
  }

  void Report(benchmark::State& state) {
    if (Ms_.empty()) return;
    std::sort(Ms_.begin(), Ms_.end());
    state.counters["median_ms"] = Ms_[Ms_.size() / 2];
    state.counters["p90_ms"] = Ms_[Ms_.size() * 9 / 10];
    state.counters["p99_ms"] = Ms_[Ms_.size() * 99 / 100];
    state.counters["max_ms"] = Ms_.back();
  }

 private:
  std::vector<double> Ms_;
};
