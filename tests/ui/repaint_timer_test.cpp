// SPDX-License-Identifier: GPL-3.0-or-later
// The repaint timer's cadence on a clock of the test's own.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "ui/repaint_timer.h"

namespace {

// The repaint ticks on the clock: when each tick starts, for ticks of the given costs (in
// microseconds), the timer firing exactly when armed.
std::vector<int64_t> TickStarts(const std::vector<int64_t>& costs) {
  using std::chrono::microseconds;
  const TCadence::TClock::time_point zero{};
  TCadence cadence(std::chrono::milliseconds(20));
  cadence.Start(zero);
  std::vector<int64_t> starts;
  microseconds now(20000);
  for (const int64_t cost : costs) {
    starts.push_back(now.count());
    now += microseconds(cost);
    now += cadence.Next(zero + now);
  }
  return starts;
}

TEST(RepaintTimer, TicksStartEveryPeriodWhateverTheyCost) {
  struct TCase {
    const char* What;
    std::vector<int64_t> Costs;
    std::vector<int64_t> Starts;
  };
  const TCase cases[] = {
      {"cheap ticks", {1000, 1000, 1000}, {20000, 40000, 60000}},
      {"costs that vary within the period",
       {2000, 19000, 7000, 12000},
       {20000, 40000, 60000, 80000}},
      {"an overrun: the next a millisecond after it, then back on the grid",
       {25000, 1000, 1000},
       {20000, 46000, 60000}},
      {"overruns in a row keep the grid while they can catch up",
       {23000, 23000, 5000, 1000},
       {20000, 44000, 68000, 80000}},
      {"a tick late by more than a period starts the count anew",
       {70000, 1000, 1000},
       {20000, 91000, 110000}},
      {"ticks that always overrun follow one another",
       {30000, 30000, 30000, 30000},
       {20000, 51000, 82000, 113000}},
      {"armed to the nearest millisecond, without drift", {1400, 1600, 0}, {20000, 40400, 60000}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TickStarts(c.Costs), c.Starts) << c.What;
}

}  // namespace
