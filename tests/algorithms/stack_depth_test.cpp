// SPDX-License-Identifier: GPL-3.0-or-later
// The recursive algorithms run on the worker's stack (TThread::WorkerStackSize). Their depth grows
// with log n on every initial order; measured here at a million elements, where log2 n is 20, it
// must leave room for 99,999,999 elements (log2 n = 27) many times over.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iostream>
#include <limits>

#include "engine/filling.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "run_harness.h"
#include "sanitizers.h"

namespace {

// How much deeper the worker's stack went at its deepest step than at its shallowest, over the
// first maxSteps steps (all when 0): the stack the recursion itself takes.
size_t RecursionStack(const std::string& name, const std::vector<int32_t>& values,
                      size_t maxSteps) {
  auto run = MakeRun(name, values);
  std::atomic<uintptr_t> highest{0};
  std::atomic<uintptr_t> lowest{std::numeric_limits<uintptr_t>::max()};
  std::atomic<size_t> steps{0};
  TSorting* r = run.get();
  run->SetPacer([&, r](uint8_t, bool) {
    char probe;
    const auto here = reinterpret_cast<uintptr_t>(&probe);
    if (here > highest.load(std::memory_order_relaxed)) {
      highest.store(here, std::memory_order_relaxed);
    }
    if (here < lowest.load(std::memory_order_relaxed)) {
      lowest.store(here, std::memory_order_relaxed);
    }
    if (steps.fetch_add(1, std::memory_order_relaxed) + 1 == maxSteps) r->Stop();
  });
  RunUntilStopped(*run);
  run->Stop();
  return highest.load() - lowest.load();
}

TEST(StackDepth, StaysFarWithinTheWorkersStack) {
#ifdef TAUSCHWERK_SANITIZED
  constexpr int32_t N = 100000;  // the figures come from the plain build
#else
  constexpr int32_t N = 1000000;
#endif
  constexpr size_t Bound = TThread::WorkerStackSize / 64;  // 128 KiB
  struct TCase {
    const char* Name;
    int32_t Order;  // 4 gives all elements equal
    size_t MaxSteps;
  };
  const TCase cases[] = {
      {"Quicksort", 0, 0},
      {"Quicksort", 1, 0},
      {"Quicksort", 2, 0},
      {"Quicksort", 3, 0},
      {"Quicksort", 4, 0},
      {"Mergesort", 0, 0},
      {"Heapsort", 0, 0},
      // Partitsort's deepest descent comes in its first iteration; the whole sort is quadratic.
      {"Partitsort", 0, 3 * N},
  };
  for (const TCase& c : cases) {
    SeedRandom(c.Order);
    const std::vector<int32_t> input = Values(MakeElements(N, EOrders::Create(c.Order)));
    const size_t depth = RecursionStack(c.Name, input, c.MaxSteps);
    std::cout << c.Name << ", order " << c.Order << ", n = " << N << ": " << depth
              << " bytes of recursion\n";
    EXPECT_LT(depth, Bound) << c.Name << ", order " << c.Order;
  }
  // Stoogesort's depth is log base 3/2 of n: 12 levels at 100, 46 at 99,999,999.
  SeedRandom(1);
  const size_t stooge = RecursionStack("Stoogesort", Values(MakeElements(100, EOrders::Random)), 0);
  std::cout << "Stoogesort, n = 100: " << stooge << " bytes of recursion\n";
  EXPECT_LT(stooge, Bound / 4);
}

}  // namespace
