#include <gtest/gtest.h>

#include <new>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "algorithms/exchange_sorts.h"
#include "algorithms/heapsort.h"
#include "algorithms/merge_quick_sorts.h"
#include "algorithms/selection_insertion_sorts.h"
#include "algorithms/shearsort.h"
#include "algorithms/slow_sorts.h"
#include "engine/sorting_algorithm.h"
#include "run_harness.h"

namespace {

TEST(Registry, ListsTheThirteenNamesInOrder) {
  const char* expected[] = {"Bozosort",     "Stoogesort",    "Slowsort",      "Bubblesort",
                            "Cocktailsort", "Selectionsort", "Insertionsort", "Partitsort",
                            "Shearsort",    "Mergesort",     "Shellsort",     "Quicksort",
                            "Heapsort"};
  ASSERT_EQ(Algorithms.size(), std::size(expected));
  for (size_t i = 0; i < Algorithms.size(); ++i)
    EXPECT_EQ(Algorithms[i].Name, expected[i]);
}

TEST(Registry, EachNameCreatesANewInstanceOfItsClass) {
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
    const auto first = CreateAlgorithm(name);
    const auto second = CreateAlgorithm(name);
    ASSERT_NE(first, nullptr) << name;
    const TSortingAlgorithm& algorithm = *first;
    EXPECT_EQ(std::type_index(typeid(algorithm)), type) << name;
    EXPECT_NE(first, second) << name;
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

class TThrower : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override {
    run.L = 5;
    throw std::bad_alloc();
  }
};

TEST(Registry, AnAlgorithmThatThrowsEndsOnlyTheRun) {
  RegisterAlgorithmForTesting("Thrower", []() -> std::unique_ptr<TSortingAlgorithm> {
    return std::make_unique<TThrower>();
  });
  auto run = MakeRun("Thrower", {1, 0});
  testing::internal::CaptureStderr();
  RunUntilStopped(*run);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "std::bad_alloc");
  EXPECT_EQ(run->IsRunning(), 0);
  EXPECT_EQ(run->L, 5);
  ASSERT_TRUE(run->Failure().has_value());  // for the window to tell
  EXPECT_TRUE(run->Failure()->OutOfMemory);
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
