// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <semaphore>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "address_space.h"
#include "engine/cores.h"
#include "engine/filling.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/sorting_algorithm.h"
#include "processors.h"
#include "run_harness.h"
#include "sanitizers.h"

namespace {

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

// A paused run holds at its next paced step, before the pacer, until it is let take one step or
// goes on; F10 on a run that goes pauses it; Stop ends a held run at once.
TEST_F(RunLifecycle, APausedRunHoldsAtItsPacedStepsUntilLetOn) {
  auto run = TSorting::Create("Probe", 3, EOrders::Sorted, nullptr);
  std::atomic<int> paced{0};
  run->SetPacer([&paced](uint8_t, bool isPaced) {
    if (isPaced) paced.fetch_add(1, std::memory_order_relaxed);
  });
  run->SetPaused(true);
  run->Start();
  ASSERT_TRUE(WaitUntil([&] { return run->IsHolding(); }));
  EXPECT_EQ(paced.load(), 0);  // held before its first step's time
  for (int k = 1; k <= 5; ++k) {
    run->StepOnce();
    ASSERT_TRUE(WaitUntil([&] { return paced.load() == k && run->IsHolding(); })) << k;
  }
  EXPECT_EQ(run->L, 9);  // five passes and the details after each but the last
  run->SetPaused(false);
  ASSERT_TRUE(Reaches(*run, 100));
  run->StepOnce();  // on a run that goes: a pause
  EXPECT_TRUE(run->IsPaused());
  ASSERT_TRUE(WaitUntil([&] { return run->IsHolding(); }));
  run->Stop();
  EXPECT_EQ(run->IsRunning(), 0);
  EXPECT_EQ(ProbeReturns.load(), 1);
}

// F10 held down repeats faster than a slow step goes: presses during a step let on one step more,
// not one each, so the run stops a step past the key's release.
TEST_F(RunLifecycle, StepsLetOnDuringAStepCountOnce) {
  auto run = TSorting::Create("Probe", 3, EOrders::Sorted, nullptr);
  std::atomic<int> paced{0};
  std::binary_semaphore inStep{0};
  std::binary_semaphore endStep{0};
  run->SetPacer([&](uint8_t, bool isPaced) {
    if (!isPaced) return;
    if (paced.fetch_add(1) == 0) {  // the first step lasts until the test ends it
      inStep.release();
      endStep.acquire();
    }
  });
  run->SetPaused(true);
  run->Start();
  ASSERT_TRUE(WaitUntil([&] { return run->IsHolding(); }));
  run->StepOnce();
  if (!inStep.try_acquire_for(std::chrono::minutes(1))) {
    endStep.release();
    run->Stop();
    FAIL() << "the step let on did not begin within a minute";
  }
  for (int k = 0; k < 5; ++k)
    run->StepOnce();
  endStep.release();
  ASSERT_TRUE(WaitUntil([&] { return paced.load() == 2 && run->IsHolding(); }));
  EXPECT_EQ(paced.load(), 2);
  run->StepOnce();
  ASSERT_TRUE(WaitUntil([&] { return paced.load() == 3 && run->IsHolding(); }));
  run->Stop();
}

TEST_F(RunLifecycle, TheDefaultPacerStillReportsTheStop) {
  // With the real 1 ms pacing the window's Stop is seen within a step.
  auto run = TSorting::Create("Probe", 3, EOrders::Sorted, nullptr);
  run->Start();
  ASSERT_TRUE(Reaches(*run, 3));
  run->Stop();
  EXPECT_EQ(ProbeReturns.load(), 1);
}

// A run's time leaves out the time it was held: started held, its time stands while it is held;
// let go, it counts the steps' time, and in all less than the time from Start to the end less the
// time the test saw it held.
TEST_F(RunLifecycle, ARunsTimeLeavesOutTheTimeItWasHeld) {
  constexpr int Steps = 20;
  constexpr int64_t StepNs = 1000000;
  ProbeLimit = Steps;
  auto run = TSorting::Create("Probe", 3, EOrders::Sorted, nullptr);
  run->SetPacer([](uint8_t, bool) {
    const int64_t end = NanosecondsSinceBoot() + StepNs;
    while (NanosecondsSinceBoot() < end)
      std::this_thread::yield();
  });
  run->SetPaused(true);
  const int64_t started = NanosecondsSinceBoot();
  run->Start();
  ASSERT_TRUE(WaitUntil([&] { return run->IsHolding(); }));
  const int64_t heldFrom = NanosecondsSinceBoot();
  const int64_t standing = run->Counts().RunNs;
  ASSERT_TRUE(WaitUntil([&] { return NanosecondsSinceBoot() - heldFrom > 50 * StepNs; }));
  EXPECT_EQ(run->Counts().RunNs, standing);
  const int64_t heldTo = NanosecondsSinceBoot();
  run->SetPaused(false);
  ASSERT_TRUE(WaitUntil([&] { return run->IsRunning() == 0; }));
  const int64_t ended = NanosecondsSinceBoot();
  const TCounts counts = run->Counts();
  EXPECT_GE(counts.RunNs, Steps * StepNs);
  EXPECT_LT(counts.RunNs, ended - started - (heldTo - heldFrom));
  run->Stop();
  EXPECT_EQ(run->Counts(), counts);  // an ended run's time stands
}

// The counts start at zero with every start, never go back while another thread reads them as
// the run goes, and keep their final values after the run.
TEST(Counts, StartAtZeroGrowWhileReadAndStayAfterTheRun) {
  SeedRandom(5);
  auto run = MakeRun("Quicksort", Values(MakeElements(100000, EOrders::Random)));
  run->SetPacer([](uint8_t, bool) {});
  EXPECT_EQ(run->Counts(), TCounts{});
  TCounts last;
  bool neverBack = true;
  RunUntilStopped(*run, [&] {
    const TCounts now = run->Counts();
    neverBack &= now.Comparisons >= last.Comparisons && now.Writes >= last.Writes &&
                 now.PassSteps >= last.PassSteps && now.DetailSteps >= last.DetailSteps &&
                 now.RunNs >= last.RunNs;
    last = now;
    return false;
  });
  EXPECT_TRUE(neverBack);
  const TCounts final = run->Counts();
  EXPECT_GT(final.Comparisons, 100000u);
  EXPECT_GT(final.RunNs, 0);
  run->Stop();
  EXPECT_EQ(run->Counts(), final);
  // Started again on the array it sorted: the counts of that array alone.
  const std::vector<int32_t> sorted = Values(run->A);
  RunUntilStopped(*run);
  EXPECT_EQ(WithoutTime(run->Counts()), WithoutTime(RecordRun("Quicksort", sorted).Counts));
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

// Every algorithm, paused from its start and let on one paced step at a time to its end, takes the
// steps of a run never paused, with "Details" ticked (every step paced) and not; held, it shows
// another thread its counts to the step it holds at.
TEST(Pause, SteppedToItsEndEveryAlgorithmTakesTheStepsOfARunNeverPaused) {
  const std::vector<int32_t> values = {4, 0, 5, 2, 1, 3};
  for (const TAlgorithmEntry& entry : Algorithms) {
    for (const bool details : {false, true}) {
      SCOPED_TRACE(testing::Message() << entry.Name << (details ? ", details" : ""));
      const std::string name(entry.Name);
      const TRecordedRun plain = RecordRun(name, values, 0, 17);
      auto run = MakeRun(name, values);
      SeedRandom(17);
      std::vector<TStep> steps;  // read once the worker has ended
      std::atomic<int> paced{0};
      TSorting* r = run.get();
      run->SetPacer([&, r](uint8_t level, bool isPaced) {
        steps.push_back({level, r->L, r->R});
        if (isPaced) paced.fetch_add(1, std::memory_order_relaxed);
      });
      run->ShowDetails(details ? 1 : 0);
      run->SetPaused(true);
      run->Start();
      int lets = 0;  // every paced step is let on by itself
      for (;;) {
        ASSERT_TRUE(WaitUntil([&] { return run->IsHolding() || run->IsRunning() == 0; }));
        if (run->IsRunning() == 0) break;
        // Held before the pacer of its next step: the counts of what was done before it.
        ASSERT_LT(steps.size(), plain.CountsAtSteps.size());
        EXPECT_EQ(WithoutTime(run->Counts()), WithoutTime(plain.CountsAtSteps[steps.size()]));
        run->StepOnce();
        ++lets;
        ASSERT_TRUE(WaitUntil([&] {
          return paced.load() == lets && (run->IsHolding() || run->IsRunning() == 0);
        })) << "step "
            << lets;
      }
      run->Stop();
      EXPECT_EQ(steps, plain.Steps);
      EXPECT_EQ(lets, std::count_if(plain.Steps.begin(), plain.Steps.end(),
                                    [&](const TStep& step) { return details || step.Level == 1; }));
      EXPECT_EQ(Values(run->A), plain.Final);
      EXPECT_EQ(WithoutTime(run->Counts()), WithoutTime(plain.Counts));
    }
  }
}

// Another thread sees the counts the worker published at its first step after that thread asked
// for them, by its call before: exact at that step, also where no step is paced (a Heapsort's
// build), and until then those published before.
TEST(Counts, AnotherThreadSeesThoseOfTheStepAfterItAsked) {
  constexpr size_t Asked = 100;  // the step at which the worker waits while the test asks
  SeedRandom(9);
  auto run = MakeRun("Heapsort", Values(MakeElements(1000, EOrders::Random)));
  std::vector<TCounts> atSteps;  // read by the test while the worker waits
  std::counting_semaphore<2> reached{0};
  std::counting_semaphore<2> goOn{0};
  TSorting* r = run.get();
  run->SetPacer([&, r](uint8_t, bool) {
    atSteps.push_back(r->Counts());
    if (atSteps.size() == Asked || atSteps.size() == Asked + 1) {
      reached.release();
      goOn.acquire();
    }
  });
  const auto reaches = [&] {
    if (reached.try_acquire_for(std::chrono::minutes(1))) return true;
    goOn.release(2);
    run->Stop();
    return false;
  };
  run->Start();
  ASSERT_TRUE(reaches());
  EXPECT_EQ(WithoutTime(run->Counts()), TCounts{});  // those of Start: nobody asked before
  goOn.release();
  ASSERT_TRUE(reaches());
  EXPECT_EQ(atSteps.back().PassSteps, 0u);  // still in the build
  EXPECT_EQ(WithoutTime(run->Counts()), WithoutTime(atSteps.back()));
  goOn.release();
  run->Stop();
}

// Exits with 0 when, on two processors, a running sort's worker takes batches of the window's
// ticks at its steps, every batch still running once.
void WorkerLendsOnTwoProcessors() {
  alarm(30);
  if (!KeepToFirstProcessors(2)) std::exit(2);
  auto run = TSorting::Create("Bubblesort", 20000, EOrders::Random, nullptr);
  std::atomic<std::thread::id> worker{};
  run->SetPacer([&worker](uint8_t, bool) { worker.store(std::this_thread::get_id()); });
  run->Start();
  bool lent = false;
  bool once = true;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !lent && run->IsRunning() && std::chrono::steady_clock::now() < end;) {
    constexpr int Batches = 100;
    std::atomic<int> runs[Batches] = {};
    std::atomic<bool> onWorker{false};
    auto batch = [&](int, int b) {
      ++runs[b];
      if (std::this_thread::get_id() == worker.load()) onWorker = true;
    };
    RunBatchesOnCores(Batches, batch, true);
    once = once && std::all_of(runs, runs + Batches, [](const auto& r) { return r == 1; });
    lent = onWorker;
  }
  run->Stop();
  std::exit(lent && once ? 0 : 1);
}

TEST(RunLending, OnTwoProcessorsTheWorkerTakesBatchesAtItsSteps) {
  if (UsableProcessors() < 2) GTEST_SKIP() << "one processor";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WorkerLendsOnTwoProcessors(), testing::ExitedWithCode(0), "");
}

}  // namespace
