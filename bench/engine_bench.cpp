// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/filling.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/sfmt.h"
#include "engine/sorting.h"
#include "engine/sorting_algorithm.h"
#include "timings.h"

namespace {

// The pass step with the real pacing: every Update(1) should last 1 ms. Reports the median and the
// 99th percentile of single steps next to the mean that the library measures.
void BM_PassStep(benchmark::State& state) {
  auto run = TSorting::Create("Bubblesort", 0, EOrders::Sorted, nullptr);
  TTimings timings;
  for (auto _ : state)
    timings.Time([&] { benchmark::DoNotOptimize(run->Update(1)); });
  timings.Report(state);
}
BENCHMARK(BM_PassStep)->Iterations(3000)->Unit(benchmark::kMillisecond);

// Filling a new run's array, per initial order (0 random .. 3 reversed) and element count.
void BM_Fill(benchmark::State& state) {
  const auto order = EOrders::Create(static_cast<int32_t>(state.range(0)));
  const auto n = static_cast<int32_t>(state.range(1));
  SeedRandom(1);
  for (auto _ : state) {
    TIntArray a = TSorting::MakeElements(n, order);
    benchmark::DoNotOptimize(a.begin());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Fill)
    ->ArgNames({"order", "n"})
    ->ArgsProduct({{0, 1, 2, 3}, {1000000}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill)
    ->ArgNames({"order", "n"})
    ->ArgsProduct({{0, 1, 2, 3}, {99999999}})  // the largest count the window takes
    ->Iterations(1)
    ->UseRealTime()
    ->Repetitions(3)  // the first touch of 400 MB varies with what the kernel has at hand
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);

// The filling alone, as the window has it made (progress told every chunk), into an array whose
// pages are already there: BM_Fill less the first touch of the memory.
void BM_FillInPlace(benchmark::State& state) {
  const auto order = EOrders::Create(static_cast<int32_t>(state.range(0)));
  const auto n = static_cast<int32_t>(state.range(1));
  TIntArray a(static_cast<size_t>(n));
  std::fill(a.Unmarked(), a.Unmarked() + a.size(), 0);
  int64_t reports = 0;
  for (auto _ : state) {
    SeedRandom(1);
    TSorting::FillElements(a, order, [&](int32_t) { return ++reports > 0; });
    benchmark::DoNotOptimize(a.begin());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["reports"] =
      static_cast<double>(reports) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FillInPlace)
    ->ArgNames({"order", "n"})
    ->ArgsProduct({{0, 1, 2, 3}, {99999999}})
    ->Iterations(3)
    ->UseRealTime()  // on both cores
    ->Unit(benchmark::kMillisecond);

// The filling of 99,999,999 elements into touched memory with this thread making the given share
// (in percent) before the helper's part: the quickest share is where both cores finish together,
// the one FirstShare gives.
void BM_FillShare(benchmark::State& state) {
  const auto order = EOrders::Create(static_cast<int32_t>(state.range(0)));
  const double share = static_cast<double>(state.range(1)) / 100;
  TIntArray a(99999999);
  std::fill(a.Unmarked(), a.Unmarked() + a.size(), 0);
  for (auto _ : state) {
    SeedRandom(1);
    FillInOrder(a, order, {}, share);
    benchmark::DoNotOptimize(a.begin());
  }
  state.counters["first_share"] = FirstShare(order);
}
BENCHMARK(BM_FillShare)
    ->ArgNames({"order", "percent"})
    ->ArgsProduct({{0}, {45, 50, 55, 60, 65, 70}})
    ->ArgsProduct({{2}, {55, 60, 65, 70, 72, 75, 80}})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Sfmt64(benchmark::State& state) {
  TSfmt19937 generator;
  generator.InitGenRand(4321);
  for (auto _ : state)
    benchmark::DoNotOptimize(generator.Next64());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Sfmt64);

void BM_RandomInt(benchmark::State& state) {
  SeedRandom(4321);
  for (auto _ : state)
    benchmark::DoNotOptimize(RandomInt(1000000, 1));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomInt);

// How long the window waits in Stop for the worker: a run of a million random elements with the
// real pacing, stopped after 5 to 30 ms, as a user's "Stop" would.
void BM_StopLatency(benchmark::State& state, const std::string& name) {
  TTimings timings;
  int64_t wait = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = TSorting::Create(name, 1000000, EOrders::Random, nullptr);
    run->Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + (wait++ * 7) % 26));
    state.ResumeTiming();
    timings.Time([&] { run->Stop(); });
  }
  timings.Report(state);
}

void RegisterStopLatencies() {
  for (const TAlgorithmEntry& entry : Algorithms) {
    benchmark::RegisterBenchmark(("BM_StopLatency/" + std::string(entry.Name)).c_str(),
                                 BM_StopLatency, std::string(entry.Name))
        ->Iterations(100)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  BeginTimerResolution();
  RegisterStopLatencies();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
