// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "algorithms/exchange_sorts.h"
#include "algorithms/heapsort.h"
#include "algorithms/merge_quick_sorts.h"
#include "algorithms/selection_insertion_sorts.h"
#include "algorithms/shearsort.h"
#include "algorithms/slow_sorts.h"
#include "engine/sorting_algorithm.h"
#include "run_harness.h"

namespace {

TEST(Registry, EachNameCreatesItsClass) {
  const std::pair<std::string, std::type_index> classes[] = {
      {"Bozosort", typeid(TBozosort)},           {"Stoogesort", typeid(TStoogesort)},
      {"Slowsort", typeid(TSlowsort)},           {"Bubblesort", typeid(TBubblesort)},
      {"Cocktailsort", typeid(TCocktailsort)},   {"Selectionsort", typeid(TSelectionsort)},
      {"Insertionsort", typeid(TInsertionsort)}, {"Partitsort", typeid(TPartitsort)},
      {"Shearsort", typeid(TShearsort)},         {"Mergesort", typeid(TMergesort)},
      {"Shellsort", typeid(TShellsort)},         {"Quicksort", typeid(TQuicksort)},
      {"Heapsort", typeid(THeapsort)},
  };
  ASSERT_EQ(std::size(classes), Algorithms.size());
  for (const auto& [name, type] : classes) {
    const auto algorithm = CreateAlgorithm(name);
    ASSERT_NE(algorithm, nullptr) << name;
    const TSortingAlgorithm& created = *algorithm;
    EXPECT_EQ(std::type_index(typeid(created)), type) << name;
  }
}

// Every run has an algorithm of its own: a second run of the same algorithm, made and run to its
// end while the first waits in the middle of its own, changes neither the first run's steps nor
// its result, and takes the steps it takes alone (an instance shared between runs, or state
// kept in a static, such as Mergesort's buffer, fails here).
TEST(Registry, TwoRunsOfOneAlgorithmKeepApart) {
  const std::vector<int32_t> first = {5, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  const std::vector<int32_t> second = {7, 6, 5, 4, 3, 2, 1, 0};
  for (const TAlgorithmEntry& entry : Algorithms) {
    const std::string name(entry.Name);
    if (name == "Bozosort") continue;  // its draws come from the one random service, by design
    SCOPED_TRACE(name);
    const TRecordedRun firstAlone = RecordRun(name, first);
    const TRecordedRun secondAlone = RecordRun(name, second);
    ASSERT_GE(firstAlone.Steps.size(), 2u);

    auto run = MakeRun(name, first);
    const TSorting* r = run.get();
    std::vector<TStep> steps;  // written by the first run's worker, read after it has ended
    std::optional<TRecordedRun> inBetween;
    run->SetPacer([&, r](uint8_t level, bool) {
      steps.push_back({level, r->L, r->R});
      if (steps.size() == firstAlone.Steps.size() / 2) inBetween = RecordRun(name, second);
    });
    RunUntilStopped(*run);
    EXPECT_EQ(steps, firstAlone.Steps);
    EXPECT_EQ(Values(run->A), firstAlone.Final);
    ASSERT_TRUE(inBetween.has_value());
    EXPECT_EQ(inBetween->Steps, secondAlone.Steps);
    EXPECT_EQ(inBetween->Final, secondAlone.Final);
  }
}

// Names with no algorithm: the run ends at once, untouched, with a note on standard error.
TEST(Registry, ANameWithoutAnAlgorithmEndsTheRunAtOnce) {
  const std::string names[] = {"AVLSort",     "",           "bubblesort", " Bubblesort",
                               "Bubblesort ", "Heapsort\n", "HEAPSORT",   "Unbekannt"};
  for (const std::string& name : names) {
    SCOPED_TRACE("name \"" + name + "\"");
    ASSERT_EQ(CreateAlgorithm(name), nullptr);
    auto run = MakeRun(name, {2, 0, 1});
    testing::internal::CaptureStderr();
    RunUntilStopped(*run);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Da ist was kaputt.");
    EXPECT_EQ(Values(run->A), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(run->L, -1);
    EXPECT_EQ(run->R, -1);
  }
}

// Sets L, then throws what Throw says; returns as finished when it says nothing.
class TThrower : public TSortingAlgorithm {
 public:
  enum EThrow { Nothing, OutOfMemory, Error, LongError, NoException };
  static inline EThrow Throw = Nothing;
  static inline std::string Umlauts;

  int32_t Run(TSorting& run) override {
    run.L = 5;
    switch (Throw) {
      case Nothing:
        return 1;
      case OutOfMemory:
        throw std::bad_alloc();
      case Error:
        throw std::runtime_error("Der Puffer l\u00e4uft \u00fcber");
      case LongError:
        throw std::runtime_error(Umlauts);
      case NoException:
        throw 42;
    }
    return 1;
  }
};

// Whatever the algorithm throws ends its run, not the program, and the run says why: the message
// cut to whole characters, a failure without one named as unknown.
TEST(Registry, AnAlgorithmThatThrowsEndsOnlyTheRun) {
  RegisterAlgorithmForTesting("Thrower", []() -> std::unique_ptr<TSortingAlgorithm> {
    return std::make_unique<TThrower>();
  });
  for (int i = 0; i < 300; ++i)
    TThrower::Umlauts += "\u00e4";  // two bytes each: the cut falls within one
  struct TCase {
    TThrower::EThrow Throw;
    bool OutOfMemory;
    std::string Message;
  };
  const TCase cases[] = {
      {TThrower::OutOfMemory, true, "std::bad_alloc"},
      {TThrower::Error, false, "Der Puffer l\u00e4uft \u00fcber"},
      {TThrower::LongError, false, TThrower::Umlauts.substr(0, 254)},
      {TThrower::NoException, false, "Unbekannter Fehler"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    TThrower::Throw = c.Throw;
    auto run = MakeRun("Thrower", {1, 0});
    testing::internal::CaptureStderr();
    RunUntilStopped(*run);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Message);
    EXPECT_EQ(run->IsRunning(), 0);
    EXPECT_EQ(run->L, 5);
    ASSERT_TRUE(run->Failure().has_value());  // for the window to tell
    EXPECT_EQ(run->Failure()->OutOfMemory, c.OutOfMemory);
    EXPECT_EQ(run->Failure()->Message.data(), c.Message);
    // Started again, the run has failed no more until it fails again.
    TThrower::Throw = TThrower::Nothing;
    RunUntilStopped(*run);
    EXPECT_FALSE(run->Failure().has_value());
  }
}

TEST(Registry, SwapExchangesTwoElements) {
  TIntArray a(3);
  a[0] = 7;
  a[1] = 8;
  a[2] = 9;
  TSortingAlgorithm::Swap_(a, 0, 2);
  EXPECT_EQ(Values(a), (std::vector<int32_t>{9, 8, 7}));
  TSortingAlgorithm::Swap_(a, 1, 1);
  EXPECT_EQ(Values(a), (std::vector<int32_t>{9, 8, 7}));
}

}  // namespace
