// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/filling.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/sfmt.h"
#include "engine/sorting.h"
#include "engine/sorting_algorithm.h"
#include "sound/synthesis.h"
#include "sound/tones.h"
#include "timings.h"

namespace {

// The pass step with the real pacing: every Update(1) should last 1 ms, with sound off and on (its
// tones handed over to a ring that a thread empties as a device's would). Reports the median and
// the 99th percentile of single steps next to the mean that the library measures.
void BM_PassStep(benchmark::State& state) {
  const bool sound = state.range(0) != 0;
  auto run = TSorting::Create("Bubblesort", 2, EOrders::Sorted, nullptr);
  auto tones = std::make_shared<TTones>();
  tones->SetOn(sound);
  run->SetTones(tones);
  run->L = 0;
  run->R = 1;
  std::atomic<bool> done{false};
  std::thread device([&] {
    while (!done.load()) {
      tones->Take([](const TToneStep& step) { benchmark::DoNotOptimize(step.TimeNs); },
                  [](const TSilenceRequest&) {});
      std::this_thread::sleep_for(std::chrono::microseconds(5333));
    }
  });
  TTimings timings;
  for (auto _ : state)
    timings.Time([&] { benchmark::DoNotOptimize(run->Update(1)); });
  timings.Report(state);
  done.store(true);
  device.join();
}
BENCHMARK(BM_PassStep)
    ->ArgName("sound")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3000)
    ->Unit(benchmark::kMillisecond);

// A paced step at each position of a live tempo slider, on the real clock and the run's worker:
// the median of single steps, and the mean (mean_ms: the run's average rate, which steps shorter
// than a sleep keep by sleeping a millisecond every few steps). A second's worth of steps, at
// least 3 and at most 1000.
int TimedSteps = 0;
TTimings* StepTimings = nullptr;
class TTimedSteps : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override {
    for (int k = 0; k < TimedSteps; ++k)
      StepTimings->Time([&] { benchmark::DoNotOptimize(run.Update(1)); });
    return 0;
  }
};
void BM_TempoStep(benchmark::State& state) {
  const auto position = static_cast<int32_t>(state.range(0));
  RegisterAlgorithmForTesting("Timed steps", []() -> std::unique_ptr<TSortingAlgorithm> {
    return std::make_unique<TTimedSteps>();
  });
  const int64_t stepNs = NTempo::StepNs(position);
  TimedSteps = static_cast<int>(
      std::clamp<int64_t>(stepNs > 0 ? int64_t{1000000000} / stepNs : 1000, 3, 1000));
  TTimings timings(static_cast<size_t>(TimedSteps));
  StepTimings = &timings;
  double took = 0;
  for (auto _ : state) {
    auto run = TSorting::Create("Timed steps", 2, EOrders::Sorted, nullptr);
    run->SetTempo(position);
    const auto begin = std::chrono::steady_clock::now();
    run->Start();
    while (run->IsRunning())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run->Stop();
    took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  }
  timings.Report(state);
  state.counters["steps"] = TimedSteps;
  state.counters["mean_ms"] = took / TimedSteps;
}
BENCHMARK(BM_TempoStep)
    ->ArgName("position")
    ->DenseRange(NTempo::Slowest, NTempo::Fastest)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Filling a new run's array, per initial order (0 random .. 3 reversed) and element count.
void BM_Fill(benchmark::State& state) {
  const auto order = EOrders::Create(static_cast<int32_t>(state.range(0)));
  const auto n = static_cast<int32_t>(state.range(1));
  SeedRandom(1);
  for (auto _ : state) {
    TIntArray a = MakeElements(n, order);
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
    FillElements(a, order, [&](int32_t) { return ++reports > 0; });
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
    FillElements(a, order, {}, share);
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

// The synthesis of one second of sound at 48 kHz, rendered in the blocks a device asks for: a
// step every millisecond with both markers on elements, one holding its value, the other on
// random values (a scan), so that a hundred tones overlap at any time. The time per iteration is
// the cost of a second of sound on the sounding thread.
void BM_SynthesisPerSecondOfSound(benchmark::State& state) {
  constexpr int Rate = 48000;
  constexpr size_t Block = 256;
  TSynthesizer synthesizer(Rate);
  std::vector<float> block(Block);
  std::mt19937 draws(1);
  for (auto _ : state) {
    for (int64_t begin = synthesizer.Position(), end = begin + Rate; begin < end; begin += Block) {
      for (int64_t step = (begin + 47) / 48; step * 48 < begin + static_cast<int64_t>(Block);
           ++step) {
        synthesizer.Add({step * 48, 1000, {500, static_cast<int32_t>(draws() % 1000)}});
      }
      synthesizer.Render(block);
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.counters["dropped"] = static_cast<double>(synthesizer.Dropped());
}
BENCHMARK(BM_SynthesisPerSecondOfSound)->Unit(benchmark::kMillisecond);

// What a paced step costs the worker to hand over its tones (TTones::Step), a thousand steps at
// a time: into a ring with room (emptied between the batches, untimed), and into a full one, each
// step then dropped. Reported per step.
void BM_HandOver(benchmark::State& state) {
  const bool room = state.range(0) != 0;
  TTones tones;
  tones.SetOn(true);
  TIntArray a(1000);
  for (int32_t i = 0; i < 1000; ++i)
    a[i] = i;
  auto take = [&tones] {
    tones.Take([](const TToneStep& step) { benchmark::DoNotOptimize(step.TimeNs); },
               [](const TSilenceRequest&) {});
  };
  if (!room) {
    for (size_t k = 0; k < TTones::StepCapacity; ++k)
      tones.Step(a, 0, 1);
  }
  for (auto _ : state) {
    for (int32_t l = 0; l < 1000; ++l)
      tones.Step(a, l, 999 - l);
    if (room) {
      state.PauseTiming();
      take();
      state.ResumeTiming();
    }
  }
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["dropped"] = static_cast<double>(tones.Dropped());
}
BENCHMARK(BM_HandOver)->ArgName("room")->Arg(1)->Arg(0);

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
