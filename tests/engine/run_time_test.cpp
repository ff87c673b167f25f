// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_time.h"

#include <gtest/gtest.h>

namespace {

int64_t ClockNs = 0;

int64_t TestClock() {
  return ClockNs;
}

// The time runs from its beginning, stands while held, goes on from where it stood, and stands for
// good once ended; holding a held time or going on with a running one changes nothing.
TEST(RunTime, RunsFromItsBeginningWithoutTheTimeHeld) {
  TRunTime time(&TestClock);
  ClockNs = 5000;
  EXPECT_EQ(time.Ns(), 0);  // never begun
  time.Begin();
  ClockNs = 5300;
  EXPECT_EQ(time.Ns(), 300);
  time.GoOn();
  EXPECT_EQ(time.Ns(), 300);
  time.Hold();
  ClockNs = 9000;
  time.Hold();
  EXPECT_EQ(time.Ns(), 300);
  time.GoOn();
  ClockNs = 9020;
  EXPECT_EQ(time.Ns(), 320);
  time.Hold();  // ended
  ClockNs = 20000;
  EXPECT_EQ(time.Ns(), 320);
  time.Begin();  // a new run's time
  ClockNs = 20001;
  EXPECT_EQ(time.Ns(), 1);
}

}  // namespace
