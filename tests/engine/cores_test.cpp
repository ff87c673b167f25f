// SPDX-License-Identifier: GPL-3.0-or-later
// Work split over two threads: who runs which half, nested calls, failures.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "address_space.h"
#include "sanitizers.h"
#include "engine/cores.h"

namespace {

// The threads that ran the two halves of one call.
struct THalves {
  std::thread::id Ran[2];
  int Runs[2] = {0, 0};

  void operator()(int part) {
    Ran[part] = std::this_thread::get_id();
    ++Runs[part];
  }
  bool Once() const { return Runs[0] == 1 && Runs[1] == 1; }
};

TEST(TwoCores, TheCallerRunsTheFirstHalfAndAHelperTheSecond) {
  THalves halves;
  RunOnTwoCores(halves);
  EXPECT_TRUE(halves.Once());
  EXPECT_EQ(halves.Ran[0], std::this_thread::get_id());
  EXPECT_NE(halves.Ran[1], std::this_thread::get_id());
}

// Splits work from within half outer of a split: exits with 0 when the thread that ran that half
// ran both inner halves.
void SplitWithinAHalf(int outer) {
  alarm(10);  // a call that waits for itself ends here
  THalves inner;
  std::thread::id caller;
  auto halves = [&](int part) {
    if (part != outer) return;
    caller = std::this_thread::get_id();
    RunOnTwoCores(inner);
  };
  RunOnTwoCores(halves);
  std::exit(inner.Once() && inner.Ran[0] == caller && inner.Ran[1] == caller ? 0 : 1);
}

// A call from within either half runs both inner halves on the thread that calls. From the
// helper's half it used to wait for the helper itself: the child would hang until its alarm.
TEST(TwoCores, ACallFromWithinAHalfRunsBothOnItsThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int outer : {0, 1}) {
    SCOPED_TRACE(outer == 0 ? "from the caller's half" : "from the helper's half");
    EXPECT_EXIT(SplitWithinAHalf(outer), testing::ExitedWithCode(0), "");
  }
}

// What the caller's half throws reaches the caller, once the helper's half has ended: the halves
// share the work's state, which must not be left to a helper still running.
TEST(TwoCores, AFailureOfTheCallersHalfWaitsForTheHelpersHalf) {
  std::atomic<bool> helperDone{false};
  auto halves = [&](int part) {
    if (part == 0) throw std::runtime_error("first half");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    helperDone = true;
  };
  EXPECT_THROW(RunOnTwoCores(halves), std::runtime_error);
  EXPECT_TRUE(helperDone);
  THalves next;  // and the helper serves the next call
  RunOnTwoCores(next);
  EXPECT_TRUE(next.Once());
}

#ifndef TAUSCHWERK_SANITIZED
// Leaves no address space for a thread's stack, then splits work: exits with 0 when the caller
// ran both halves.
void SplitWithoutAddressSpace() {
  LimitAddressSpace(size_t{1} << 20);
  THalves halves;
  RunOnTwoCores(halves);  // the first call in this process: it tries to make the helper
  const auto here = std::this_thread::get_id();
  std::exit(halves.Once() && halves.Ran[0] == here && halves.Ran[1] == here ? 0 : 1);
}
#endif

// Where no thread can be made, both halves run on the caller.
TEST(TwoCores, WithoutAHelperThreadTheCallerRunsBoth) {
#ifdef TAUSCHWERK_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SplitWithoutAddressSpace(), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
