// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tempo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include "engine/platform.h"
#include "engine/sorting.h"
#include "engine/sorting_algorithm.h"
#include "run_harness.h"

namespace {

constexpr int64_t Ms = 1000000;

// Takes Steps pass steps, or fewer when the run is stopped.
std::atomic<int> Steps{0};
class TPassSteps : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override {
    for (int k = 0; k < Steps.load() && run.Update(1); ++k)
      run.L = k;
    return 0;
  }
};

// The schedule's clock, never sleeping: a wait moves the time on to its deadline unless the word
// it waits on has changed (a move of the slider or a stop woke it). Used by the worker alone, so a
// test reads it once the run has ended. AtWait stands for what the window does meanwhile.
class TTestClock : public TPaceClock {
 public:
  static constexpr int64_t Start = 10000 * Ms;
  int64_t Now = Start;
  std::vector<int64_t> Waits;  // each wait's deadline, from Start
  int PlainSleeps = 0;
  std::function<void()> AtWait;

  int64_t NowNs() override { return Now; }
  void WaitUntil(const std::atomic<uint32_t>& word, uint32_t seen, int64_t deadlineNs) override {
    Waits.push_back(deadlineNs - Start);
    if (AtWait) AtWait();
    if (word.load() == seen) Now = std::max(Now, deadlineNs);
  }
  void SleepOneMillisecond() override {
    ++PlainSleeps;
    Now += Ms;
  }
};

class Tempo : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAlgorithmForTesting("Pass steps", []() -> std::unique_ptr<TSortingAlgorithm> {
      return std::make_unique<TPassSteps>();
    });
  }
  // A run of steps pass steps at position, on clock.
  static std::shared_ptr<TSorting> MakeRun(int steps, int32_t position, TPaceClock& clock) {
    Steps = steps;
    auto run = TSorting::Create("Pass steps", 3, EOrders::Sorted, nullptr);
    run->SetTempo(position);
    run->SetPaceClock(&clock);
    return run;
  }
};

// Every position gives its step time, on the even scale the man page lists; steps shorter than a
// sleep keep their average with a sleep whenever the schedule is a millisecond ahead of the clock;
// the plain position is the window's own 1 ms sleep. The first step starts a sleep behind the
// clock, so fifty steps take fifty steps' time less a millisecond.
TEST_F(Tempo, EveryPositionGivesItsStepTime) {
  struct TCase {
    int32_t Position;
    int64_t StepNs;
  };
  const std::vector<TCase> cases = {
      {1, 1000 * Ms}, {2, 300 * Ms}, {3, 100 * Ms},    {4, 30 * Ms}, {5, 10 * Ms},
      {6, 3 * Ms},    {7, 1 * Ms},   {8, Ms * 3 / 10}, {9, Ms / 10}, {10, 0},
  };
  constexpr int N = 50;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.Position);
    EXPECT_EQ(NTempo::StepNs(c.Position), c.StepNs);
    TTestClock clock;
    auto run = MakeRun(N, c.Position, clock);
    RunUntilStopped(*run);
    EXPECT_EQ(run->L, N - 1);
    const int64_t took = clock.Now - TTestClock::Start;
    if (c.Position == NTempo::Plain) {
      EXPECT_EQ(clock.PlainSleeps, N);
      EXPECT_TRUE(clock.Waits.empty());
    } else if (c.StepNs >= Ms) {
      EXPECT_EQ(took, N * c.StepNs - Ms);
      EXPECT_EQ(clock.Waits.size(), size_t{N});
    } else if (c.StepNs > 0) {
      EXPECT_LE(took, N * c.StepNs - Ms);
      EXPECT_GT(took, N * c.StepNs - 2 * Ms);
      // A sleep every few steps, each of at least a millisecond and less than a step more.
      EXPECT_GE(clock.Waits.size(), size_t(took / (Ms + c.StepNs)));
      EXPECT_LE(clock.Waits.size(), size_t(took / Ms));
    } else {
      EXPECT_EQ(took, 0);
      EXPECT_TRUE(clock.Waits.empty());
    }
    EXPECT_EQ(clock.PlainSleeps, c.Position == NTempo::Plain ? N : 0);
  }
}

// A move of the slider takes effect within the step under way: the step ends where its new time
// does, at once when that has passed; the steps after it keep the new time.
TEST_F(Tempo, AMoveOfTheSliderTakesEffectWithinTheStep) {
  struct TCase {
    int32_t From, To;
    std::vector<int64_t> Waits;  // deadlines from the clock's start
    int64_t Took;
  };
  const std::vector<TCase> cases = {
      // 1 s cut to 3 ms: the step, begun a sleep behind the clock, is due at 2 ms.
      {1, 6, {999 * Ms, 2 * Ms, 5 * Ms, 8 * Ms}, 8 * Ms},
      // to no pacing: the step ends at once, and no step after it waits.
      {1, 10, {999 * Ms}, 0},
      // 3 ms stretched to 1 s.
      {6, 1, {2 * Ms, 999 * Ms, 1999 * Ms, 2999 * Ms}, 2999 * Ms},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " to " << c.To);
    TTestClock clock;
    auto run = MakeRun(3, c.From, clock);
    clock.AtWait = [&clock, &run, to = c.To] {
      if (clock.Waits.size() == 1) run->SetTempo(to);
    };
    RunUntilStopped(*run);
    EXPECT_EQ(clock.Waits, c.Waits);
    EXPECT_EQ(clock.Now - TTestClock::Start, c.Took);
  }
}

// A step's tone lasts the step's time at the tempo, from a move on; the sweep at the end keeps its
// short tones.
TEST_F(Tempo, TheTonesLastTheStepsTime) {
  TTestClock clock;
  auto tones = std::make_shared<TTones>();
  tones->SetOn(true);
  Steps = 3;
  auto run = TSorting::Create("Pass steps", 3, EOrders::Sorted, nullptr);
  run->SetTones(tones);
  run->SetPaceClock(&clock);
  run->SetTempo(2);
  run->L = 0;  // a tone from the first step on
  clock.AtWait = [&clock, &run] {
    if (clock.Waits.size() == 2) run->SetTempo(NTempo::Fastest);
  };
  RunUntilStopped(*run);
  std::vector<int64_t> lasts;
  tones->Take([&](const TToneStep& step) { lasts.push_back(step.LastsNs); },
              [](const TSilenceRequest&) {});
  EXPECT_EQ(lasts, (std::vector<int64_t>{300 * Ms, 300 * Ms, 0, 0, 0, 0}));
}

// A worker asleep in a long step wakes at once for a stop, a move of the slider or a pause from
// another thread: its wait ends by a change of the word, not by its deadline, which is a minute
// off.
TEST_F(Tempo, TheWindowWakesAStepAsleep) {
  struct TBlockingClock : TPaceClock {
    std::atomic<int> Asleep{0};
    std::atomic<int> WokenByTheWord{0};
    int64_t NowNs() override { return NanosecondsSinceBoot(); }
    void WaitUntil(const std::atomic<uint32_t>& word, uint32_t seen, int64_t) override {
      Asleep.fetch_add(1);
      WaitOnWord(word, seen, NanosecondsSinceBoot() + 60000 * Ms);
      if (word.load() != seen) WokenByTheWord.fetch_add(1);
    }
    void SleepOneMillisecond() override {}
  };
  const std::vector<std::pair<const char*, std::function<void(TSorting&)>>> wakes = {
      {"stop", [](TSorting& run) { run.Stop(); }},
      {"faster", [](TSorting& run) { run.SetTempo(NTempo::Fastest); }},
  };
  for (const auto& [what, wake] : wakes) {
    SCOPED_TRACE(what);
    TBlockingClock clock;
    Steps = 1 << 20;
    auto run = TSorting::Create("Pass steps", 3, EOrders::Sorted, nullptr);
    run->SetTempo(NTempo::Slowest);
    run->SetPaceClock(&clock);
    run->Start();
    ASSERT_TRUE(WaitUntil([&] { return clock.Asleep.load() == 1; }));
    wake(*run);
    if (run->IsRunning() != 0) {
      ASSERT_TRUE(WaitUntil([&] { return run->L >= 1; }));  // on past the step that slept
      run->Stop();
    }
    EXPECT_EQ(clock.WokenByTheWord.load(), 1);
  }
}

}  // namespace
