// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <semaphore>
#include <thread>

#include <sys/resource.h>

#include "address_space.h"
#include "engine/filling.h"
#include "engine/random.h"
#include "engine/sfmt.h"
#include "engine/sorting_algorithm.h"
#include "engine/two_cores.h"
#include "reference_elements.h"
#include "run_harness.h"
#include "sanitizers.h"

namespace {

TEST(Orders, ConstantsAndValues) {
  EXPECT_EQ(EOrders::Random.Get(), 0);
  EXPECT_EQ(EOrders::Sorted.Get(), 1);
  EXPECT_EQ(EOrders::AlmostSorted.Get(), 2);
  EXPECT_EQ(EOrders::ReverselySorted.Get(), 3);
  EXPECT_EQ(EOrders().Get(), 0);
  EXPECT_EQ(EOrders::Create(-4).Get(), -4);  // kept as it is
  EXPECT_EQ(EOrders::Create(17).Get(), 17);
}

TEST(MakeElements, EveryOrderStaysWithinRange) {
  SeedRandom(5);
  for (int32_t order = -1; order <= 4; ++order) {
    for (int32_t n : {0, 1, 2, 3, 10, 1000}) {
      const std::vector<int32_t> a = Values(MakeElements(n, EOrders::Create(order)));
      ASSERT_EQ(a.size(), static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_GE(a[i], 0) << order << " " << n;
        ASSERT_LT(a[i], n) << order << " " << n;
        if (order == 1) {
          EXPECT_EQ(a[i], i);
        } else if (order == 3) {
          EXPECT_EQ(a[i], n - 1 - i);
        } else if (order < 0 || order > 3) {
          EXPECT_EQ(a[i], 0);
        }
      }
    }
  }
}

TEST(MakeElements, RandomDrawsEachValueIndependently) {
  SeedRandom(11);
  std::map<std::vector<int32_t>, int> pairs;
  for (int i = 0; i < 400; ++i)
    ++pairs[Values(MakeElements(2, EOrders::Random))];
  EXPECT_EQ(pairs.size(), 4u);  // [0, 0], [0, 1], [1, 0] and [1, 1]
}

// Almost sorted: each element is displaced from its position by the sum of a geometric number of
// additions (mean 3, none with probability 1/4), each uniform between n / 100 and 1. Away from the
// ends, where clamping plays no part, the displacements show the range of one addition.
TEST(MakeElements, AlmostSortedAdditionsFollowTheElementCount) {
  struct TCase {
    int32_t N;
    double Unmoved;       // share of elements left in place
    double Displacement;  // mean distance from the position
  };
  // n = 50: additions of 0 or 1; n = 150: always 1; n = 1000: 1..10.
  const TCase cases[] = {{50, 0.25 / (1 - 0.75 * 0.5), 1.5}, {150, 0.25, 3.0}, {1000, 0.25, 16.5}};
  for (const TCase& c : cases) {
    int count = 0;
    int unmoved = 0;
    double distance = 0;
    for (int32_t seed = 1; count < 60000; ++seed) {
      SeedRandom(seed);
      const std::vector<int32_t> a = Values(MakeElements(c.N, EOrders::AlmostSorted));
      const int32_t margin = c.N / 5;
      for (int32_t i = margin; i < c.N - margin; ++i) {
        ++count;
        unmoved += a[i] == i;
        distance += std::abs(a[i] - i);
      }
    }
    EXPECT_NEAR(static_cast<double>(unmoved) / count, c.Unmoved, 0.01) << c.N;
    EXPECT_NEAR(distance / count, c.Displacement, c.Displacement * 0.03) << c.N;
  }
}

// For one seed, the elements every order makes. The random ones were worked out by hand from the
// generator's published outputs after seed 4321 (one 64-bit output per draw, u = output * 2^-64):
// random element = trunc(u * 20) for n = 20; an almost sorted element draws c = trunc(u * 4),
// while c != 0 an addition 1 + trunc(u * 10), then a sign from trunc(u * 2), for n = 1000.
TEST(MakeElements, EachOrderMakesItsElementsForASeed) {
  struct TCase {
    EOrders Order;
    int32_t N;
    std::vector<int32_t> First;  // the first elements
  };
  const TCase cases[] = {
      {EOrders::Random, 20, {18, 8,  2,  19, 3,  6,  19, 8, 0,  2,
                             19, 13, 12, 17, 17, 11, 12, 4, 18, 16}},
      {EOrders::AlmostSorted, 1000, {5,  1,  0,  0,  2,  5,  25, 56, 8,  9,  1,
                                     59, 0,  49, 14, 47, 16, 77, 18, 19, 20, 21,
                                     14, 15, 24, 25, 18, 25, 94, 29, 24, 0}},
      {EOrders::Sorted, 5, {0, 1, 2, 3, 4}},
      {EOrders::ReverselySorted, 5, {4, 3, 2, 1, 0}},
  };
  for (const TCase& c : cases) {
    SeedRandom(4321);
    const std::vector<int32_t> a = Values(MakeElements(c.N, c.Order));
    ASSERT_EQ(a.size(), static_cast<size_t>(c.N));
    EXPECT_EQ(std::vector<int32_t>(a.begin(), a.begin() + static_cast<int64_t>(c.First.size())),
              c.First)
        << "order " << c.Order.Get();
  }
}

// Filled a chunk at a time with progress told, or stopped by it: the same draws, and so the same
// elements, as without.
TEST(FillElements, ProgressChangesNoDraw) {
  const int32_t n = 3 * FillChunk + 17;
  for (int32_t order = 0; order <= 3; ++order) {
    SCOPED_TRACE(order);
    SeedRandom(77);
    const std::vector<int32_t> plain = Values(MakeElements(n, EOrders::Create(order)));
    const int32_t next = RandomInt(0, 1000000);

    SeedRandom(77);
    TIntArray told(static_cast<size_t>(n));
    std::vector<int32_t> made;
    EXPECT_TRUE(FillElements(told, EOrders::Create(order), [&](int32_t count) {
      made.push_back(count);
      return true;
    }));
    EXPECT_EQ(Values(told), plain);
    EXPECT_EQ(made, (std::vector<int32_t>{FillChunk, 2 * FillChunk, 3 * FillChunk, n}));
    EXPECT_EQ(RandomInt(0, 1000000), next);

    SeedRandom(77);
    TIntArray stopped(static_cast<size_t>(n));
    EXPECT_FALSE(FillElements(stopped, EOrders::Create(order),
                              [](int32_t count) { return count < FillChunk; }));
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + FillChunk, stopped.begin()));
  }
  // A stopped filling makes no run.
  EXPECT_EQ(TSorting::Create("Bubblesort", n, EOrders::AlmostSorted, nullptr,
                             [](int32_t) { return false; }),
            nullptr);
}

// The first count elements of an order at n, drawn after SeedRandom(n), as one thread drawing in
// order makes them; and in next what RandomInt(0, 1 << 30) draws after them.
std::vector<int32_t> InOrder(int32_t n, EOrders order, int32_t& next, int32_t count) {
  SeedRandom(n);
  TSfmt19937 generator = TakeGenerator();
  auto draw = [&] { return generator.Next64(); };
  std::vector<int32_t> a(static_cast<size_t>(count));
  if (order.Get() == EOrders::Random.Get()) a = ReferenceRandom(n, draw, count);
  if (order.Get() == EOrders::AlmostSorted.Get()) a = ReferenceAlmostSorted(n, draw, count);
  for (int32_t i = 0; i < count; ++i) {
    if (order.Get() == EOrders::Sorted.Get()) a[static_cast<size_t>(i)] = i;
    if (order.Get() == EOrders::ReverselySorted.Get()) a[static_cast<size_t>(i)] = n - 1 - i;
  }
  next = IntFromOutput(generator.Next64(), 0, 1 << 30);
  return a;
}

std::vector<int32_t> InOrder(int32_t n, EOrders order, int32_t& next) {
  return InOrder(n, order, next, n);
}

// A large array is filled on both cores: however much of it this thread makes before the
// helper's part, the elements and the draws are those of one thread drawing in order, at counts
// that are no multiples of a chunk or of the generator's refills.
TEST(FillElements, OnTwoCoresTheDrawsAreThoseInOrder) {
  for (int32_t n : {TwoCoresFrom, TwoCoresFrom + 1, 1000003}) {
    for (int32_t order = 0; order <= 3; ++order) {
      SCOPED_TRACE(testing::Message() << n << " order " << order);
      int32_t next = 0;
      const std::vector<int32_t> expected = InOrder(n, EOrders::Create(order), next);
      for (double share : {0.0, 0.3, FirstShare(EOrders::Create(order)), 1.0}) {
        SCOPED_TRACE(share);
        SeedRandom(n);
        TIntArray a(static_cast<size_t>(n));
        EXPECT_TRUE(FillElements(a, EOrders::Create(order), {}, share));
        EXPECT_EQ(Values(a), expected);
        EXPECT_EQ(RandomInt(0, 1 << 30), next);
      }
    }
  }
}

// On both cores progress is told the leading elements made, at counts that rise up to all of
// them, each told once: also where this thread makes a single chunk and then tells the helper's,
// which has made none yet; stopped at a report early, halfway or at the end, the filling gives
// false with the leading elements told made, and after the first report the draws of those alone
// made.
TEST(FillElements, OnTwoCoresProgressTellsTheLeadingElementsAndStops) {
  const int32_t n = 1000003;
  for (int32_t order : {0, 2, 3}) {
    SCOPED_TRACE(order);
    int32_t next = 0;
    const std::vector<int32_t> expected = InOrder(n, EOrders::Create(order), next);
    for (const double share : {FirstShare(EOrders::Create(order)), 0.0}) {
      SCOPED_TRACE(share);
      SeedRandom(n);
      TIntArray a(static_cast<size_t>(n));
      std::vector<int32_t> told;
      EXPECT_TRUE(FillElements(
          a, EOrders::Create(order),
          [&](int32_t made) {
            told.push_back(made);
            return true;
          },
          share));
      EXPECT_EQ(Values(a), expected);
      ASSERT_FALSE(told.empty());
      EXPECT_EQ(told.front(), FillChunk);
      EXPECT_EQ(told.back(), n);
      EXPECT_TRUE(std::is_sorted(told.begin(), told.end(), std::less_equal<>()))
          << testing::PrintToString(told);
    }

    for (int32_t stopFrom : {1, n / 2, n}) {
      SCOPED_TRACE(stopFrom);
      SeedRandom(n);
      TIntArray stopped(static_cast<size_t>(n));
      int32_t stoppedAt = 0;
      EXPECT_FALSE(FillElements(stopped, EOrders::Create(order), [&](int32_t made) {
        stoppedAt = made;
        return made < stopFrom;
      }));
      ASSERT_GE(stoppedAt, stopFrom);
      const std::vector<int32_t> values = Values(stopped);
      EXPECT_TRUE(std::equal(values.begin(), values.begin() + stoppedAt, expected.begin()));
      if (stopFrom == 1) {
        const int32_t drawn = RandomInt(0, 1 << 30);
        int32_t afterFirst = 0;
        InOrder(n, EOrders::Create(order), afterFirst, FillChunk);
        EXPECT_EQ(drawn, afterFirst);
      }
    }
  }
}

// Within a run on two cores, on either of its threads, the filling makes both parts on its own
// thread: the same elements, and no wait for a helper that is busy with that run.
TEST(FillElements, WithinARunOnTwoCoresItMakesTheSameOnOneThread) {
  const int32_t n = TwoCoresFrom + 3;
  for (int32_t order : {0, 2}) {
    int32_t next = 0;
    const std::vector<int32_t> expected = InOrder(n, EOrders::Create(order), next);
    for (int within : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "order " << order << " within part " << within);
      SeedRandom(n);
      TIntArray a(static_cast<size_t>(n));
      bool whole = false;
      auto parts = [&](int part) {
        if (part == within) whole = FillElements(a, EOrders::Create(order), {});
      };
      RunOnTwoCores(parts);
      EXPECT_TRUE(whole);
      EXPECT_EQ(Values(a), expected);
      EXPECT_EQ(RandomInt(0, 1 << 30), next);
    }
  }
}

TEST(Create, MakesAStoppedRunWithMarkersAtMinusOne) {
  for (int32_t order = 0; order <= 3; ++order) {
    for (int32_t n : {0, 1}) {
      auto run = TSorting::Create("Bubblesort", n, EOrders::Create(order), nullptr);
      EXPECT_EQ(Values(run->A), std::vector<int32_t>(static_cast<size_t>(n), 0));
      EXPECT_EQ(run->L, -1);
      EXPECT_EQ(run->R, -1);
      EXPECT_EQ(run->IsRunning(), 0);
    }
  }
  auto run = TSorting::Create("Bubblesort", 500, EOrders::ReverselySorted, nullptr);
  EXPECT_EQ(run->A.size(), 500u);
  EXPECT_EQ(run->A[0], 499);
}

TEST(Create, TheSeedOfEveryRunMakesTheSameElementsWhateverTheAlgorithm) {
  struct TClock {
    ~TClock() { TSorting::SeedEveryRun(std::nullopt); }
  } clock;
  for (int32_t order = 0; order <= 3; ++order) {
    TSorting::SeedEveryRun(7);
    const auto quick = TSorting::Create("Quicksort", 5000, EOrders::Create(order), nullptr);
    const auto heap = TSorting::Create("Heapsort", 5000, EOrders::Create(order), nullptr);
    EXPECT_EQ(Values(quick->A), Values(heap->A)) << "order " << order;
    SeedRandom(7);
    EXPECT_EQ(Values(quick->A), Values(MakeElements(5000, EOrders::Create(order))));
    // The largest seed is a seed of its own, not the clock's.
    TSorting::SeedEveryRun(4294967295u);
    const auto other = TSorting::Create("Quicksort", 5000, EOrders::Create(order), nullptr);
    if (order == 0 || order == 2) {  // the two orders that draw
      EXPECT_NE(Values(other->A), Values(quick->A));
    }
    SeedRandom(-1);
    EXPECT_EQ(Values(other->A), Values(MakeElements(5000, EOrders::Create(order))));
  }
  // Back to the clock: two runs a few milliseconds apart differ.
  TSorting::SeedEveryRun(std::nullopt);
  EXPECT_EQ(TSorting::SeedOfEveryRun(), std::nullopt);
  const auto first = TSorting::Create("Quicksort", 5000, EOrders::Random, nullptr);
  SleepOneMillisecond();
  SleepOneMillisecond();
  const auto second = TSorting::Create("Quicksort", 5000, EOrders::Random, nullptr);
  EXPECT_NE(Values(first->A), Values(second->A));
}

#ifndef TAUSCHWERK_SANITIZED
// Exits with 0 when a run too large for a 256 MiB address space throws std::bad_alloc and a small
// run can still be made afterwards.
void CreateBeyondTheMemoryLimit() {
  const rlimit limit{256u << 20, 256u << 20};
  setrlimit(RLIMIT_AS, &limit);
  try {
    TSorting::Create("Bubblesort", 99999999, EOrders::Random, nullptr);
  } catch (const std::bad_alloc&) {
    auto run = TSorting::Create("Bubblesort", 1000, EOrders::Random, nullptr);
    std::exit(run->A.size() == 1000 ? 0 : 2);
  }
  std::exit(1);
}
#endif

TEST(Create, ReportsAnArrayThatCannotBeAllocated) {
#ifdef TAUSCHWERK_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CreateBeyondTheMemoryLimit(), testing::ExitedWithCode(0), "");
#endif
}

#ifndef TAUSCHWERK_SANITIZED
// Exits with 0 when, in an address space with 128 MiB left, an array of 80 MB counts as one without
// memory (it would leave less than 64 MiB to the libraries under the window) and one of 40 MB does
// not.
void AllocateWithoutHeadroom() {
  LimitAddressSpace(size_t{128} << 20);
  try {
    TLargeArray<int32_t> tight(20000000);
    std::exit(1);
  } catch (const std::bad_alloc&) {
  }
  TLargeArray<int32_t> roomy(10000000);
  std::exit(roomy.size() == 10000000 ? 0 : 2);
}
#endif

TEST(LargeArray, LeavesRoomForTheRestOfTheProgram) {
#ifdef TAUSCHWERK_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AllocateWithoutHeadroom(), testing::ExitedWithCode(0), "");
#endif
}

// An algorithm of the tests' own: pass steps until the run is stopped, or until it has taken
// Limit steps and ends by itself.
std::atomic<int> ProbeRuns{0};
std::atomic<int> ProbeReturns{0};
std::atomic<int> ProbeLimit{1 << 30};

class TProbe : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override {
    ProbeRuns.fetch_add(1);
    for (int i = 0; i < ProbeLimit.load() && run.Update(i % 2 == 0 ? 1 : 2); ++i) {
      run.L = i;
    }
    ProbeReturns.fetch_add(1);
    return 0;
  }
};

class RunLifecycle : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAlgorithmForTesting(
        "Probe", []() -> std::unique_ptr<TSortingAlgorithm> { return std::make_unique<TProbe>(); });
  }
  void SetUp() override {
    ProbeRuns = 0;
    ProbeReturns = 0;
    ProbeLimit = 1 << 30;
  }
  // A run of the probe whose steps take no time.
  static std::shared_ptr<TSorting> MakeProbeRun() {
    auto run = TSorting::Create("Probe", 3, EOrders::Sorted, nullptr);
    run->SetPacer([](uint8_t, bool) { std::this_thread::yield(); });
    return run;
  }
  // Waits until the probe has written the marker l; after a minute the test fails and the run is
  // stopped.
  static bool Reaches(TSorting& run, int32_t l) {
    if (WaitUntil([&run, l] { return run.L >= l; })) return true;
    ADD_FAILURE() << "the probe did not reach step " << l << " within a minute";
    run.Stop();
    return false;
  }
};

TEST_F(RunLifecycle, StopFromTheWindowWaitsForTheWorker) {
  auto run = MakeProbeRun();
  run->Start();
  EXPECT_EQ(run->IsRunning(), 1);
  run->Start();  // already running: no second worker
  ASSERT_TRUE(Reaches(*run, 100));
  run->Stop();
  EXPECT_EQ(run->IsRunning(), 0);
  EXPECT_EQ(ProbeReturns.load(), 1);  // the worker has returned
  EXPECT_EQ(ProbeRuns.load(), 1);
  const int32_t l = run->L;
  run->Stop();  // not running: nothing happens
  EXPECT_EQ(run->L, l);
}

TEST_F(RunLifecycle, AWorkerThatEndsByItselfStopsTheRun) {
  ProbeLimit = 5;
  auto run = MakeProbeRun();
  RunUntilStopped(*run);
  EXPECT_EQ(run->IsRunning(), 0);
  EXPECT_EQ(run->L, 4);
  run->Stop();  // the worker stopped the run already: waits only for it to return
  run->Stop();
  EXPECT_EQ(ProbeRuns.load(), 1);
  // Dropping the run releases the thread it may still hold.
}

TEST_F(RunLifecycle, AStoppedRunCanBeStartedAgain) {
  ProbeLimit = 3;
  auto run = MakeProbeRun();
  RunUntilStopped(*run);
  RunUntilStopped(*run);
  EXPECT_EQ(ProbeRuns.load(), 2);
}

TEST_F(RunLifecycle, DetailsTakeEffectAtTheNextStep) {
  auto run = TSorting::Create("Probe", 3, EOrders::Sorted, nullptr);
  std::vector<std::pair<int, bool>> steps;  // read only after the worker has ended
  std::binary_semaphore reachedThird{0};
  std::binary_semaphore toggled{0};
  run->SetPacer([&](uint8_t level, bool paced) {
    steps.emplace_back(level, paced);
    if (steps.size() == 3) {
      reachedThird.release();
      toggled.acquire();
    }
  });
  run->Start();
  if (!reachedThird.try_acquire_for(std::chrono::minutes(1))) {
    toggled.release();  // so that a worker arriving at its third step now goes on to the stop
    run->Stop();
    FAIL() << "the probe did not reach its third step within a minute";
  }
  run->ShowDetails(1);
  toggled.release();
  ASSERT_TRUE(Reaches(*run, 7));
  run->Stop();
  ASSERT_GE(steps.size(), 8u);
  // Pass steps are always paced; detail steps once details are shown.
  const std::vector<std::pair<int, bool>> expected = {{1, true}, {2, false}, {1, true}, {2, true},
                                                      {1, true}, {2, true},  {1, true}, {2, true}};
  EXPECT_EQ(std::vector(steps.begin(), steps.begin() + 8), expected);
}

TEST_F(RunLifecycle, UpdateReportsTheRunningFlagAndPacing) {
  auto run = TSorting::Create("Probe", 0, EOrders::Sorted, nullptr);
  std::vector<std::pair<int, bool>> seen;
  run->SetPacer([&](uint8_t level, bool paced) { seen.emplace_back(level, paced); });
  // Not started, or stopped: every step reports that the run is over.
  EXPECT_EQ(run->Update(1), 0);
  EXPECT_EQ(run->Update(2), 0);
  run->ShowDetails(1);
  EXPECT_EQ(run->Update(2), 0);
  EXPECT_EQ(run->Update(3), 0);  // any level but 1 counts as a detail step
  run->ShowDetails(0);
  EXPECT_EQ(run->Update(3), 0);
  const std::vector<std::pair<int, bool>> expected = {
      {1, true}, {2, false}, {2, true}, {3, true}, {3, false}};
  EXPECT_EQ(seen, expected);
}

TEST_F(RunLifecycle, ARunThatNeverStartedStopsWithoutWaiting) {
  auto run = TSorting::Create("Probe", 10, EOrders::Random, nullptr);
  run->Stop();
  EXPECT_EQ(run->IsRunning(), 0);
  EXPECT_EQ(ProbeRuns.load(), 0);
}

TEST_F(RunLifecycle, TheDefaultPacerStillReportsTheStop) {
  // With the real 1 ms pacing the window's Stop is seen within a step.
  auto run = TSorting::Create("Probe", 3, EOrders::Sorted, nullptr);
  run->Start();
  ASSERT_TRUE(Reaches(*run, 3));
  run->Stop();
  EXPECT_EQ(ProbeReturns.load(), 1);
}

// Ends its run at once; its thread then takes a while to end, as a worker on its way out does: a
// destructor runs as the thread ends. Each run has a number of its own, so that a test reads its
// own run's end and not one left by an earlier run (a repeated test, or a worker never waited for).
std::atomic<int> LeaverRun{0};   // the run started last
std::atomic<int> LeaverGone{0};  // the run whose thread ended last

class TLeaver : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& /*run*/) override {
    struct TAtThreadEnd {
      int Number = LeaverRun.load();
      ~TAtThreadEnd() {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        LeaverGone = Number;
      }
    };
    thread_local TAtThreadEnd atEnd;
    static_cast<void>(atEnd);
    return 0;
  }
};

// Stop waits for a worker that has ended the run itself and is still on its way out, so that no
// thread of the run outlives it: the program may exit next.
TEST(RunEnd, StopWaitsForAWorkerThatEndedTheRunItself) {
  RegisterAlgorithmForTesting(
      "Leaver", []() -> std::unique_ptr<TSortingAlgorithm> { return std::make_unique<TLeaver>(); });
  const int thisRun = ++LeaverRun;
  LeaverGone = 0;
  auto run = TSorting::Create("Leaver", 3, EOrders::Sorted, nullptr);
  run->Start();
  ASSERT_TRUE(WaitUntil([&run] { return run->IsRunning() == 0; }));
  run->Stop();
  EXPECT_EQ(LeaverGone.load(), thisRun);
}

// Start on a run whose worker ended it by itself waits for that worker before it starts the next:
// its handle would otherwise be replaced and the thread left behind.
TEST(RunEnd, StartingAgainWaitsForTheWorkerThatEndedTheRun) {
  RegisterAlgorithmForTesting(
      "Leaver", []() -> std::unique_ptr<TSortingAlgorithm> { return std::make_unique<TLeaver>(); });
  const int first = ++LeaverRun;
  LeaverGone = 0;
  auto run = TSorting::Create("Leaver", 3, EOrders::Sorted, nullptr);
  run->Start();
  ASSERT_TRUE(WaitUntil([&run] { return run->IsRunning() == 0; }));
  ++LeaverRun;
  run->Start();
  EXPECT_EQ(LeaverGone.load(), first);
  run->Stop();
  EXPECT_EQ(LeaverGone.load(), first + 1);
}

}  // namespace
