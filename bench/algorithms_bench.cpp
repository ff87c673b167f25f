// Each instrumented algorithm, run on a worker with a pacer that does nothing, next to a plain
// implementation of the same algorithm (same comparisons, same moves, no steps, no markers) on a
// std::vector. The ratio of the two is the cost of the instrumentation.

#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "algorithms/selection_insertion_sorts.h"
#include "engine/random.h"
#include "engine/sorting.h"

namespace {

std::vector<int32_t> RandomInput(int32_t n) {
  SeedRandom(n);
  TIntArray a = TSorting::MakeElements(n, EOrders::Random);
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
    while (run->IsRunning())
      std::this_thread::yield();
  }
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

}  // namespace
