// SPDX-License-Identifier: GPL-3.0-or-later
// Work split over several threads: who runs which part, batches, nested calls, failures.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

#include "address_space.h"
#include "engine/cores.h"
#include "engine/platform.h"
#include "processors.h"
#include "sanitizers.h"
#include "test_lender.h"

namespace {

// The threads that ran the parts of one call.
struct TParts {
  std::thread::id Ran[MostParts];
  int Runs[MostParts] = {};

  void operator()(int part) {
    Ran[part] = std::this_thread::get_id();
    ++Runs[part];
  }
  bool Once(int parts) const {
    for (int p = 0; p < MostParts; ++p)
      if (Runs[p] != (p < parts ? 1 : 0)) return false;
    return true;
  }
  bool AllOn(std::thread::id thread, int parts) const {
    for (int p = 0; p < parts; ++p)
      if (Ran[p] != thread) return false;
    return true;
  }
};

TEST(Cores, TheCallerRunsTheFirstPartAndEachHelperOneOfTheOthers) {
  for (int parts = 1; parts <= MostParts; ++parts) {
    SCOPED_TRACE(parts);
    TParts ran;
    RunOnCores(parts, ran);
    EXPECT_TRUE(ran.Once(parts));
    EXPECT_EQ(ran.Ran[0], std::this_thread::get_id());
    std::set<std::thread::id> threads(ran.Ran, ran.Ran + parts);
    EXPECT_EQ(threads.size(), static_cast<size_t>(parts));
  }
  TParts halves;  // two cores: the caller and the first helper
  RunOnTwoCores(halves);
  EXPECT_TRUE(halves.Once(2));
  EXPECT_NE(halves.Ran[1], std::this_thread::get_id());
}

// Every batch runs once, on the threads of the parts, each batch with its own thread's part.
TEST(Cores, EveryBatchRunsOnceOnThePartsThreads) {
  ASSERT_GE(BatchParts(), 2);
  ASSERT_LE(BatchParts(), MostParts);
  constexpr int Batches = 1000;
  std::atomic<int> runs[Batches] = {};
  std::atomic<bool> consistent{true};
  TParts threads;
  RunOnCores(MostParts, threads);  // the threads each part runs on
  auto batch = [&](int part, int b) {
    ++runs[b];
    if (part >= BatchParts() || std::this_thread::get_id() != threads.Ran[part]) consistent = false;
  };
  RunBatchesOnCores(Batches, batch);
  for (int b = 0; b < Batches; ++b)
    ASSERT_EQ(runs[b], 1) << b;
  EXPECT_TRUE(consistent);
}

// Makes many short calls, as light ticks and the filling make them, for up to five seconds: exits
// with 0 when each returned and ran every batch once. A wake lost between the caller and a helper
// leaves one asleep for good, and the child ends at its alarm.
void ManyShortCalls() {
  alarm(30);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::atomic<int> ran{0};
  for (int call = 0; call < 2000000 && std::chrono::steady_clock::now() < end; ++call) {
    const int batches = call % 8;  // none to a few: the helpers often come too late to take one
    ran = 0;
    if (call % 50 == 49) {
      auto halves = [&](int) { ++ran; };
      RunOnTwoCores(halves);
      if (ran != 2) std::exit(1);
    } else {
      auto batch = [&](int, int) { ++ran; };
      RunBatchesOnCores(batches, batch);
      if (ran != batches) std::exit(1);
    }
  }
  std::exit(0);
}

// Each call's end and each new call wake whoever sleeps on them. With std::atomic's wait and
// notify of libstdc++ 12 a caller slept on within a second of such calls.
TEST(Cores, ManyShortCallsLoseNoWake) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ManyShortCalls(), testing::ExitedWithCode(0), "");
}

// Exits with 0 when batches are shared by that many parts in a process allowed the first
// `processors` of the processors it may run on, from its start.
void BatchPartsOn(int processors, int parts) {
  if (!KeepToFirstProcessors(processors)) std::exit(2);
  std::exit(BatchParts() == parts ? 0 : 1);
}

// As many threads share batches as leave the sort's worker a processor: on two processors a second
// helper would only take the worker's time.
TEST(Cores, BatchesLeaveTheWorkerAProcessor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto processors = static_cast<int>(UsableProcessors());
  for (auto [allowed, parts] : {std::pair{1, 2}, {2, 2}, {3, 2}, {4, 3}, {15, 3}}) {
    if (allowed > processors) continue;  // not on this machine
    SCOPED_TRACE(allowed);
    EXPECT_EXIT(BatchPartsOn(allowed, parts), testing::ExitedWithCode(0), "");
  }
}

// The batches of one call, each with the thread that ran it and its part.
struct TBatches {
  static constexpr int Count = 200;
  std::atomic<int> Runs[Count] = {};
  std::thread::id Ran[Count];
  int Part[Count] = {};

  void operator()(int part, int b) {
    ++Runs[b];
    Ran[b] = std::this_thread::get_id();
    Part[b] = part;
    // Long enough for a lender that is serving to come to its part.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
         std::chrono::steady_clock::now() < end;) {
    }
  }
  bool Once() const {
    return std::all_of(Runs, Runs + Count, [](const std::atomic<int>& runs) { return runs == 1; });
  }
  bool AnyOn(std::thread::id thread, int part) const {
    for (int b = 0; b < Count; ++b)
      if (Ran[b] == thread && Part[b] == part) return true;
    return false;
  }
};

// Exits with 0 when, on two processors: a lender that never comes to its call keeps the batches'
// call waiting for nothing, their caller running every batch; one that serves takes the second
// part on its own thread; a call that waits for every part, and batches not to be lent, are never
// lent; and once lending has ended, the batches go to the helpers again.
void LendOnTwoProcessors() {
  alarm(30);  // a call that waits for a lender asleep ends here
  if (!KeepToFirstProcessors(2)) std::exit(2);
  const std::thread::id caller = std::this_thread::get_id();
  bool kept = true;

  TTestLender asleep(false);
  LendProcessor(&asleep);
  {
    TBatches batches;
    RunBatchesOnCores(TBatches::Count, batches, true);
    kept = kept && batches.Once() && asleep.Wakes() == 1;
    for (int b = 0; b < TBatches::Count; ++b)
      kept = kept && batches.Ran[b] == caller && batches.Part[b] == 0;
  }

  TTestLender serving(true);
  LendProcessor(&serving);
  bool lent = false;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !lent && std::chrono::steady_clock::now() < end;) {
    TBatches batches;
    RunBatchesOnCores(TBatches::Count, batches, true);
    kept = kept && batches.Once();
    lent = batches.AnyOn(serving.Thread(), 1);
  }
  TParts waiting;
  RunOnCores(2, waiting);
  kept = kept && waiting.Once(2) && waiting.Ran[1] != serving.Thread() && waiting.Ran[1] != caller;
  const int offered = serving.Wakes();
  for (int call = 0; call < 20; ++call) {
    TBatches batches;
    RunBatchesOnCores(TBatches::Count, batches);
    kept = kept && batches.Once() && !batches.AnyOn(serving.Thread(), 1);
  }
  kept = kept && serving.Wakes() == offered;  // batches not to be lent were never offered

  EndLending(&serving);
  const int wakes = serving.Wakes();
  for (int call = 0; call < 20; ++call) {
    TBatches batches;
    RunBatchesOnCores(TBatches::Count, batches, true);
    kept = kept && batches.Once() && !batches.AnyOn(serving.Thread(), 1);
  }
  kept = kept && serving.Wakes() == wakes;
  serving.Stop();
  std::exit(kept && lent ? 0 : 1);
}

// Where helpers would share the sort's worker's processor, the worker lends it to the batches at
// its own pace; a batch call never waits for a lender that has not come to it.
TEST(Cores, OnTwoProcessorsTheBatchesAreLentAndNeverWaitForTheLender) {
  if (UsableProcessors() < 2) GTEST_SKIP() << "one processor";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LendOnTwoProcessors(), testing::ExitedWithCode(0), "");
}

// Splits work from within part outer of a split: exits with 0 when the thread that ran that part
// ran every inner part.
void SplitWithinAPart(int outer) {
  alarm(10);  // a call that waits for itself ends here
  TParts inner;
  std::thread::id caller;
  auto parts = [&](int part) {
    if (part != outer) return;
    caller = std::this_thread::get_id();
    RunOnCores(MostParts, inner);
  };
  RunOnCores(MostParts, parts);
  std::exit(inner.Once(MostParts) && inner.AllOn(caller, MostParts) ? 0 : 1);
}

// A call from within any part runs every inner part on the thread that calls. From a helper's part
// it used to wait for the helper itself: the child would hang until its alarm.
TEST(Cores, ACallFromWithinAPartRunsEveryPartOnItsThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int outer = 0; outer < MostParts; ++outer) {
    SCOPED_TRACE(outer == 0 ? "from the caller's part" : "from a helper's part");
    EXPECT_EXIT(SplitWithinAPart(outer), testing::ExitedWithCode(0), "");
  }
}

// What the caller's part throws reaches the caller, once the helpers' parts have ended: the parts
// share the work's state, which must not be left to a helper still running.
TEST(Cores, AFailureOfTheCallersPartWaitsForTheHelpersParts) {
  std::atomic<int> helpersDone{0};
  auto parts = [&](int part) {
    if (part == 0) throw std::runtime_error("first part");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++helpersDone;
  };
  EXPECT_THROW(RunOnCores(MostParts, parts), std::runtime_error);
  EXPECT_EQ(helpersDone, MostParts - 1);
  TParts next;  // and the helpers serve the next call
  RunOnCores(MostParts, next);
  EXPECT_TRUE(next.Once(MostParts));
}

#ifndef TAUSCHWERK_SANITIZED
// Leaves no address space for a thread's stack, then splits work: exits with 0 when the caller
// ran every part.
void SplitWithoutAddressSpace() {
  LimitAddressSpace(size_t{1} << 20);
  TParts parts;
  RunOnCores(MostParts, parts);  // the first call in this process: it tries to make the helpers
  std::exit(parts.Once(MostParts) && parts.AllOn(std::this_thread::get_id(), MostParts) ? 0 : 1);
}
#endif

// Where no thread can be made, every part runs on the caller.
TEST(Cores, WithoutHelperThreadsTheCallerRunsEveryPart) {
#ifdef TAUSCHWERK_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SplitWithoutAddressSpace(), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
