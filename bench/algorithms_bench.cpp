// SPDX-License-Identifier: GPL-3.0-or-later
// Each instrumented algorithm, run on a worker with a pacer that does nothing, next to a plain
// implementation of the same algorithm (same comparisons, same moves, no steps, no markers) on a
// std::vector. The ratio of the two is the cost of the instrumentation. At a million elements,
// the worker's CPU time with sound off and on: the cost of the sound to the worker.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "algorithms/selection_insertion_sorts.h"
#include "algorithms/shearsort.h"
#include "engine/filling.h"
#include "engine/random.h"
#include "engine/sorting.h"
#include "engine/sorting_algorithm.h"
#include "sound/sound_stream.h"
#include "sound/tones.h"

namespace {

std::vector<int32_t> RandomInput(int32_t n) {
  SeedRandom(n);
  TIntArray a = MakeElements(n, EOrders::Random);
  return {a.begin(), a.end()};
}

void Instrumented(benchmark::State& state, const std::string& name) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::vector<int32_t> input = RandomInput(n);
  for (auto _ : state) {
    state.PauseTiming();
    auto run = TSorting::Create(name, n, EOrders::Sorted, nullptr);
    for (int32_t i = 0; i < n; ++i)
      run->A[i] = input[i];
    run->SetPacer([](uint8_t, bool) {});
    state.ResumeTiming();
    run->Start();
    // Polled asleep: a loop that spins on IsRunning reads the line of the run that the worker
    // writes its markers to at every step, and took the line from it (a Heapsort of a million
    // twice as long on two cores).
    while (run->IsRunning())
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Runs the registered algorithm named Inner on the run's worker and notes the worker's own CPU
// time for it, which other load on the machine changes far less than the time on the clock.
class TTimedOnWorker : public TSortingAlgorithm {
 public:
  static inline std::string Inner;
  static inline std::atomic<int64_t> CpuNs{0};

  int32_t Run(TSorting& run) override {
    std::unique_ptr<TSortingAlgorithm> algorithm = CreateAlgorithm(Inner);
    const int64_t begin = ThreadCpuNs();
    algorithm->Run(run);
    CpuNs.store(ThreadCpuNs() - begin);
    return 0;
  }

 private:
  static int64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
  }
};

// The worker's CPU time for the instrumented algorithm, unpaced, with sound off (sound:0) and on
// (sound:1): every pass step then hands its tones over, while a thread renders them as SDL's
// would, a block of 256 samples every 5.3 ms. The ratio of the two is what sound costs the worker.
void WorkerWithSound(benchmark::State& state, const std::string& name) {
  const auto n = static_cast<int32_t>(state.range(0));
  const bool sound = state.range(1) != 0;
  const std::vector<int32_t> input = RandomInput(n);
  RegisterAlgorithmForTesting("Timed", []() -> std::unique_ptr<TSortingAlgorithm> {
    return std::make_unique<TTimedOnWorker>();
  });
  TTimedOnWorker::Inner = name;
  auto tones = std::make_shared<TTones>();
  tones->SetOn(sound);
  std::atomic<bool> done{false};
  std::thread device([&] {
    TSoundStream stream(tones, 48000);
    std::vector<int16_t> block(256);
    while (!done.load()) {
      stream.Render(block, TTones::Now(), static_cast<double>(stream.Position() + 256));
      std::this_thread::sleep_for(std::chrono::microseconds(5333));
    }
  });
  for (auto _ : state) {
    auto run = TSorting::Create("Timed", n, EOrders::Sorted, nullptr);
    for (int32_t i = 0; i < n; ++i)
      run->A[i] = input[i];
    run->SetPacer([](uint8_t, bool) {});
    run->SetTones(tones);
    run->Start();
    while (run->IsRunning())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run->Stop();
    state.SetIterationTime(static_cast<double>(TTimedOnWorker::CpuNs.load()) / 1e9);
  }
  done.store(true);
  device.join();
  // Steps dropped per sort: nearly all its pass steps, when nothing paces them.
  state.counters["dropped"] =
      benchmark::Counter(static_cast<double>(tones->Dropped()), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * n);
}

template <void (*Sort)(std::vector<int32_t>&)>
void Plain(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::vector<int32_t> input = RandomInput(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<int32_t> a = input;
    state.ResumeTiming();
    Sort(a);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void PlainBubblesort(std::vector<int32_t>& a) {
  auto r = static_cast<int32_t>(a.size());
  bool exchanged;
  do {
    exchanged = false;
    --r;
    for (int32_t l = 0; l <= r - 1; ++l) {
      if (a[l] > a[l + 1]) {
        std::swap(a[l], a[l + 1]);
        exchanged = true;
      }
    }
  } while (exchanged);
}

void PlainInsertionsort(std::vector<int32_t>& a) {
  const auto n = static_cast<int32_t>(a.size());
  for (int32_t l = 1; l < n; ++l) {
    const int32_t v = a[l];
    int32_t r = l - 1;
    for (; r >= 0 && a[r] > v; --r)
      a[r + 1] = a[r];
    a[r + 1] = v;
  }
}

void PlainShellsort(std::vector<int32_t>& a) {
  const auto n = static_cast<int32_t>(a.size());
  for (int32_t gap = n / 2; gap > 0; gap = TShellsort::NextGap(gap)) {
    for (int32_t i = gap; i < n; ++i) {
      const int32_t v = a[i];
      int32_t j = i;
      for (; j >= gap && a[j - gap] > v; j -= gap)
        a[j] = a[j - gap];
      a[j] = v;
    }
  }
}

// The heap with the children 2i and 2i + 1, as the instrumented one has it.
void SiftDown(std::vector<int32_t>& a, int32_t i, int32_t last) {
  for (;;) {
    int32_t m = i;
    if (2 * i <= last && a[2 * i] > a[i]) m = 2 * i;
    if (2 * i + 1 <= last && a[2 * i + 1] > a[m]) m = 2 * i + 1;
    if (m == i) return;
    std::swap(a[i], a[m]);
    i = m;
  }
}

void PlainHeapsort(std::vector<int32_t>& a) {
  const auto n = static_cast<int32_t>(a.size());
  for (int32_t i = (n - 1) / 2; i >= 0; --i)
    SiftDown(a, i, n - 1);
  for (int32_t e = n - 1; e >= 1; --e) {
    std::swap(a[0], a[e]);
    SiftDown(a, 0, e - 1);
  }
}

void MergeRek(std::vector<int32_t>& a, std::vector<int32_t>& b, int32_t lo, int32_t hi) {
  if (hi <= lo) return;
  const int32_t mid = (lo + hi) / 2;
  MergeRek(a, b, lo, mid);
  MergeRek(a, b, mid + 1, hi);
  int32_t i = lo;
  int32_t j = mid + 1;
  for (int32_t k = lo; k <= hi; ++k) {
    if (i > mid || (j <= hi && a[i] > a[j])) {
      b[k] = a[j++];
    } else {
      b[k] = a[i++];
    }
  }
  for (int32_t x = lo; x <= hi; ++x)
    a[x] = b[x];
}

void PlainMergesort(std::vector<int32_t>& a) {
  std::vector<int32_t> b(a.size());
  MergeRek(a, b, 0, static_cast<int32_t>(a.size()) - 1);
}

void QuickRek(std::vector<int32_t>& a, int32_t lo, int32_t hi) {
  if (lo >= hi) return;
  int32_t p = a[lo + (hi - lo) / 2];
  if (a[lo] > p && a[hi] > p) p = std::min(a[lo], a[hi]);
  if (a[lo] < p && a[hi] < p) p = std::max(a[lo], a[hi]);
  int32_t l = lo;
  int32_t r = hi;
  while (l <= r) {
    while (a[l] < p)
      ++l;
    while (a[r] > p)
      --r;
    if (l <= r) std::swap(a[l++], a[r--]);
  }
  QuickRek(a, lo, r);
  QuickRek(a, l, hi);
}

void PlainQuicksort(std::vector<int32_t>& a) {
  QuickRek(a, 0, static_cast<int32_t>(a.size()) - 1);
}

int32_t PartitPass(std::vector<int32_t>& a, int32_t lo, int32_t hi, int32_t mode) {
  for (;;) {
    if (lo >= hi) return -1;
    const int32_t h = (hi - lo + 1) / 2;
    for (int32_t upper = lo + h; upper <= hi; ++upper) {
      if (a[upper - h] > a[upper]) std::swap(a[upper - h], a[upper]);
    }
    if (mode == 0) return hi - h;
    if (mode == 1) {
      hi -= h;
    } else {
      lo = hi - h + 1;
    }
  }
}

void PlainPartitsort(std::vector<int32_t>& a) {
  const auto n = static_cast<int32_t>(a.size());
  for (int32_t i = 0; i <= n / 2; ++i) {
    const int32_t m = PartitPass(a, i, n - 1 - i, 0);
    if (m == 0) return;
    PartitPass(a, i, m, 1);
    PartitPass(a, m + 1, n - 1 - i, 2);
  }
}

void Oet(std::vector<int32_t>& a, int32_t from, int32_t to, int32_t stride, bool ascending) {
  for (int32_t i = from; i <= to - stride; i += 2 * stride) {
    if ((a[i] > a[i + stride]) == ascending) std::swap(a[i], a[i + stride]);
  }
}

void PlainShearsort(std::vector<int32_t>& a) {
  const auto n = static_cast<int32_t>(a.size());
  const TShearsort::TGrid grid = TShearsort::Grid(n);
  const int32_t rows = grid.Rows;
  const int32_t cols = grid.Cols;
  for (int32_t phase = 0; phase < grid.Phases; ++phase) {
    for (int32_t k = 1; k <= cols; ++k) {
      for (int32_t row = 0; row < rows; ++row) {
        Oet(a, row * cols + k % 2, row * cols + cols - 1, 1, row % 2 == 0);
      }
    }
    for (int32_t k = 1; k <= rows; ++k) {
      for (int32_t j = 0; j < cols; ++j)
        Oet(a, j + (k % 2) * cols, n - cols + j, cols, true);
    }
  }
  for (int32_t k = 1; k <= cols; ++k) {
    for (int32_t row = 0; row < rows; ++row) {
      Oet(a, row * cols + k % 2, row * cols + cols - 1, 1, true);
    }
  }
}

#define ALGORITHM_PAIR(Algorithm, ...)                                \
  BENCHMARK_CAPTURE(Instrumented, Algorithm, std::string(#Algorithm)) \
      ->Arg(10000) __VA_ARGS__->Unit(benchmark::kMillisecond)         \
      ->UseRealTime();                                                \
  BENCHMARK(Plain<&Plain##Algorithm>)                                 \
      ->Name("Plain/" #Algorithm)                                     \
      ->Arg(10000) __VA_ARGS__->Unit(benchmark::kMillisecond)

ALGORITHM_PAIR(Bubblesort);
ALGORITHM_PAIR(Insertionsort);
ALGORITHM_PAIR(Shellsort, ->Arg(1000000));
ALGORITHM_PAIR(Heapsort, ->Arg(1000000));
ALGORITHM_PAIR(Mergesort, ->Arg(1000000));
ALGORITHM_PAIR(Quicksort, ->Arg(1000000));
// Partitsort makes about 3 n^2 / 8 comparisons: 4e11 at a million elements, hours of work.
ALGORITHM_PAIR(Partitsort);
// Shearsort makes about 1e10 compare-exchanges at a million elements: one sort of each.
ALGORITHM_PAIR(Shearsort, ->Arg(1000000)->Iterations(1));

#define WITH_SOUND(Algorithm, ...)                                       \
  BENCHMARK_CAPTURE(WorkerWithSound, Algorithm, std::string(#Algorithm)) \
      ->ArgNames({"n", "sound"})                                         \
      ->ArgsProduct({{1000000}, {0, 1}}) __VA_ARGS__->UseManualTime()    \
      ->Unit(benchmark::kMillisecond)

WITH_SOUND(Shellsort);
WITH_SOUND(Heapsort);
WITH_SOUND(Mergesort);
WITH_SOUND(Quicksort);
WITH_SOUND(Shearsort, ->Iterations(1));

}  // namespace
