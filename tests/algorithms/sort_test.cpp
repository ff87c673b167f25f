// SPDX-License-Identifier: GPL-3.0-or-later
// What every algorithm must do whatever its schedule: sort any input into the same values in
// ascending order, and, stopped at any step, return at once and leave the values complete.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/filling.h"
#include "engine/random.h"
#include "engine/sorting_algorithm.h"
#include "run_harness.h"

namespace {

// The registered algorithms that sort by themselves (Bozosort only sorts by chance).
std::vector<std::string> SortingAlgorithms() {
  std::vector<std::string> names;
  for (const TAlgorithmEntry& entry : Algorithms) {
    if (entry.Name != "Bozosort") names.emplace_back(entry.Name);
  }
  return names;
}

// The largest element count each algorithm is tried with.
int32_t LargestCount(const std::string& name) {
  return name == "Stoogesort" || name == "Slowsort" ? 100 : 1000;
}

std::vector<int32_t> Ascending(std::vector<int32_t> values) {
  std::sort(values.begin(), values.end());
  return values;
}

std::string Show(const std::vector<int32_t>& values) {
  std::string text;
  for (int32_t v : values)
    text += (text.empty() ? "" : ", ") + std::to_string(v);
  return "[" + text + "]";
}

class EveryAlgorithm : public testing::TestWithParam<std::string> {};

TEST_P(EveryAlgorithm, SortsEveryOrderAndCount) {
  const std::string& name = GetParam();
  for (int32_t order = 0; order <= 3; ++order) {
    for (int32_t n : {0, 1, 2, 3, 4, 5, 7, 10, 100, 1000}) {
      if (n > LargestCount(name)) continue;
      SeedRandom(n * 4 + order);
      const std::vector<int32_t> input = Values(MakeElements(n, EOrders::Create(order)));
      ASSERT_EQ(SortOnWorker(name, input), Ascending(input)) << "order " << order << ", n " << n;
    }
  }
}

TEST_P(EveryAlgorithm, SortsManyDuplicates) {
  const std::string& name = GetParam();
  SeedRandom(77);
  for (int32_t n : {6, 10, 64, 100, 1000}) {
    if (n > LargestCount(name)) continue;
    for (int32_t distinct : {1, 2, 3}) {
      std::vector<int32_t> input;
      for (int32_t i = 0; i < n; ++i)
        input.push_back(RandomInt(0, distinct - 1));
      ASSERT_EQ(SortOnWorker(name, input), Ascending(input)) << Show(input);
    }
  }
}

// What an algorithm may still do after the step that saw the stop.
struct TAfterStop {
  bool PassStepAfterHeapBuild = false;  // Heapsort reports a stop in its build at one more step
  int ArrayWrites = 0;                  // positions written after the stop; -1 for any number
};

TAfterStop AfterStop(const std::string& name) {
  if (name == "Heapsort") return {true, 0};
  if (name == "Insertionsort" || name == "Shellsort") return {false, 1};  // the held value
  if (name == "Mergesort") return {false, -1};  // the rest of the merged range is copied back
  return {};
}

class EveryRegisteredAlgorithm : public testing::TestWithParam<std::string> {};

TEST_P(EveryRegisteredAlgorithm, StopsAtEveryStep) {
  const std::string& name = GetParam();
  constexpr int32_t Seed = 3;  // Bozosort's draws, the same in the full run and the stopped ones
  const TAfterStop allowed = AfterStop(name);
  const std::vector<int32_t> inputs[] = {
      {1, 0}, {3, 2, 1, 0}, {2, 0, 1, 1, 3}, {5, 1, 4, 1, 5, 9, 2, 6}};
  for (const std::vector<int32_t>& input : inputs) {
    const TRecordedRun full = RecordRun(name, input, 0, Seed);
    for (size_t k = 1; k <= full.Steps.size(); ++k) {
      SCOPED_TRACE(Show(input) + " stopped at step " + std::to_string(k));
      const TRecordedRun stopped = RecordRun(name, input, k, Seed);
      std::vector<TStep> expected(full.Steps.begin(), full.Steps.begin() + static_cast<long>(k));
      const bool inBuild = std::none_of(expected.begin(), expected.end(),
                                        [](const TStep& s) { return s.Level == 1; });
      if (allowed.PassStepAfterHeapBuild && inBuild && input.size() >= 2) {
        expected.push_back(Pass(expected.back().L, expected.back().R));
      }
      ASSERT_EQ(stopped.Steps, expected);
      // No marker is written after the stop.
      EXPECT_EQ(stopped.L, expected.back().L);
      EXPECT_EQ(stopped.R, expected.back().R);
      // Every value is still there, as often as before.
      EXPECT_EQ(Ascending(stopped.Final), Ascending(input)) << Show(stopped.Final);
      size_t written = 0;
      for (size_t i = 0; i < input.size(); ++i)
        written += stopped.Final[i] != stopped.AtStop[i];
      if (allowed.ArrayWrites >= 0) {
        EXPECT_LE(written, static_cast<size_t>(allowed.ArrayWrites)) << Show(stopped.Final);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryAlgorithm, testing::ValuesIn(SortingAlgorithms()),
                         NameOf);

INSTANTIATE_TEST_SUITE_P(Registered, EveryRegisteredAlgorithm, testing::ValuesIn(RegisteredNames()),
                         NameOf);

// A stop deep in a large run's recursion returns through every level: the steps end at the stop,
// and neither the array nor the markers change afterwards.
TEST(DeepStop, ReturnsThroughEveryLevel) {
  struct TCase {
    const char* Name;
    int32_t N;
    size_t StopAt;
  };
  const TCase cases[] = {{"Quicksort", 1000, 3000},  {"Mergesort", 1000, 5000},
                         {"Partitsort", 1000, 4000}, {"Stoogesort", 60, 20000},
                         {"Heapsort", 1000, 6000},   {"Shearsort", 1000, 9000},
                         {"Slowsort", 100, 3000}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SeedRandom(c.N);
    const std::vector<int32_t> input = Values(MakeElements(c.N, EOrders::Random));
    const TRecordedRun run = RecordRun(c.Name, input, c.StopAt);
    ASSERT_EQ(run.Steps.size(), c.StopAt);
    EXPECT_EQ(run.L, run.Steps.back().L);
    EXPECT_EQ(run.R, run.Steps.back().R);
    if (std::string(c.Name) != "Mergesort") {
      EXPECT_EQ(run.Final, run.AtStop);
    }
    EXPECT_EQ(Ascending(run.Final), Ascending(input));
  }
}

// A run stopped while it moves a value leaves every value in the array: a merge copies the rest
// of its range back, an insertion puts the value it holds back.
TEST(StoppedRun, LeavesEveryValue) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Input;
    size_t StopAt;
    std::vector<int32_t> Final;
  };
  const TCase cases[] = {
      // Stopped before position 1 is copied back (without the rest copied: 0, 0).
      {"Mergesort", {1, 0}, 5, {0, 1}},
      // Stopped during the merge itself: untouched.
      {"Mergesort", {1, 0}, 3, {1, 0}},
      // At the second shift of the value 1 (without the held value put back: 2, 3, 3, 0).
      {"Insertionsort", {3, 2, 1, 0}, 5, {2, 1, 3, 0}},
      // At the pass step or the first shift's step nothing has moved yet.
      {"Insertionsort", {3, 2, 1, 0}, 3, {2, 3, 1, 0}},
      {"Insertionsort", {3, 2, 1, 0}, 4, {2, 3, 1, 0}},
      // Gap 1, at the second shift of 0 (without the held value put back: 1, 2, 2).
      {"Shellsort", {1, 2, 0}, 4, {1, 0, 2}},
      {"Shellsort", {1, 2, 0}, 3, {1, 2, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " on " + Show(c.Input) + " stopped at step " +
                 std::to_string(c.StopAt));
    EXPECT_EQ(RecordRun(c.Name, c.Input, c.StopAt).Final, c.Final);
  }
}

// Bozosort exchanges the pairs the random service draws, one pass step each, until the array is
// in order.
TEST(Bozosort, ExchangesDrawnPairsUntilInOrder) {
  for (int32_t seed : {1, 2, 3, 4}) {
    const TRecordedRun run = RecordRun("Bozosort", {1, 0}, 0, seed);
    SeedRandom(seed);
    std::vector<TStep> expected;
    int32_t l = 0;
    int32_t r = 0;
    while (l == r) {
      l = RandomInt(0, 1);
      r = RandomInt(0, 1);
      expected.push_back(Pass(l, r));
    }
    EXPECT_EQ(run.Steps, expected) << seed;
    EXPECT_EQ(run.Final, (std::vector<int32_t>{0, 1}));
  }
  for (int32_t n = 2; n <= 5; ++n) {
    SeedRandom(n);
    const std::vector<int32_t> input = Values(MakeElements(n, EOrders::ReverselySorted));
    const TRecordedRun run = RecordRun("Bozosort", input, 0, 100 + n);
    EXPECT_EQ(run.Final, Ascending(input)) << n;
    for (const TStep& step : run.Steps) {
      ASSERT_EQ(step.Level, 1);
      ASSERT_TRUE(step.L >= 0 && step.L < n && step.R >= 0 && step.R < n) << step;
    }
  }
}

}  // namespace
