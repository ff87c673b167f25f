// SPDX-License-Identifier: GPL-3.0-or-later
// The window's snapshot kept by the run's changes: after every take it holds what a copy of the
// whole array would, and its plot is the one built whole from it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "engine/cores.h"
#include "engine/filling.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/sorting_algorithm.h"
#include "processors.h"
#include "run_harness.h"
#include "test_lender.h"
#include "ui/snapshot.h"
#include "ui/tick.h"

namespace {

using namespace std::chrono_literals;

// Whether two rasters of one size have the same centres.
bool SameCentres(const TPlotRaster& a, const TPlotRaster& b) {
  if (a.W() != b.W() || a.H() != b.H()) return false;
  for (int cx = 0; cx < a.W(); ++cx) {
    const auto one = a.Column(cx);
    const auto other = b.Column(cx);
    if (!std::equal(one.begin(), one.end(), other.begin(), other.end())) return false;
  }
  return true;
}

// The snapshot's plot on a w x h canvas, made for that size where it is of another.
const TPlotRaster& PlotOf(TSnapshot& snapshot, int w, int h) {
  snapshot.FitPlot(w, h);
  return *snapshot.PlotFor(w, h);
}

// The window reads the run's array through a face that cannot write it, so that the worker stays
// the only writer of the elements and their marks; the worker's face writes.
static_assert(!std::is_assignable_v<decltype(std::declval<TIntArrayReader&>()[0]), int32_t>);
static_assert(std::is_assignable_v<decltype(std::declval<TIntArray&>()[0]), int32_t>);

// A pacer that holds the worker at steps drawn at random, until the test lets it go on.
class TPauses {
 public:
  explicit TPauses(uint32_t seed) : Random_(seed) { Next_ = Gap(); }

  // On the worker, at every step.
  void Step() {
    if (--Next_ > 0) return;
    Next_ = Gap();
    Held_.store(true, std::memory_order_release);
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (Held_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < end)
      std::this_thread::yield();
  }
  bool Held() const { return Held_.load(std::memory_order_acquire); }
  void GoOn() { Held_.store(false, std::memory_order_release); }

 private:
  int Gap() { return std::uniform_int_distribution<int>(1, 3000)(Random_); }

  std::mt19937 Random_;  // the worker's
  int Next_ = 0;
  std::atomic<bool> Held_{false};
};

// Every algorithm, paused at random steps: after each take at a pause, by the stretches written,
// the copy equals the array and the plot equals a raster built whole from the copy. Between the
// pauses the snapshot takes what the worker writes while it writes (ThreadSanitizer watches those
// takes).
TEST(Snapshot, KeptByTheRunsChangesAsAWholeCopyWouldBe) {
  struct TCase {
    int32_t N;
    int W;
    int H;
    EOrders Order;
  };
  const TCase cases[] = {{200000, 64, 100, EOrders::Random},
                         {5000, 320, 200, EOrders::Random},
                         {3001, 64, 500, EOrders::AlmostSorted},
                         {150, 700, 60, EOrders::ReverselySorted}};
  for (const TAlgorithmEntry& algorithm : Algorithms) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << algorithm.Name << ", n " << c.N << ", " << c.W << "x"
                                      << c.H << ", order " << c.Order.Get());
      SeedRandom(c.N);
      auto run = TSorting::Create(std::string(algorithm.Name), c.N, c.Order, nullptr);
      TPauses pauses(static_cast<uint32_t>(c.N) + algorithm.Name.size());
      run->SetPacer([&pauses](uint8_t, bool) { pauses.Step(); });
      TSnapshot snapshot;
      ASSERT_TRUE(snapshot.Refresh(run->A, run->L, run->R, c.W, c.H));
      run->Start();
      for (int pause = 0; pause < 15; ++pause) {
        while (!pauses.Held() && run->IsRunning())
          snapshot.Refresh(run->A, run->L, run->R, c.W, c.H);
        if (!pauses.Held()) break;  // the run ended
        ASSERT_TRUE(snapshot.Refresh(run->A, run->L, run->R, c.W, c.H));
        EXPECT_EQ(snapshot.Refreshed(),
                  TSnapshot::ERefreshed::Written);  // the same run: by its changes
        ASSERT_EQ(std::vector<int32_t>(snapshot.A().begin(), snapshot.A().end()), Values(run->A))
            << "pause " << pause;
        EXPECT_EQ(snapshot.L(), run->L);
        EXPECT_EQ(snapshot.R(), run->R);
        TPlotRaster whole;
        whole.Build(snapshot.A().data(), snapshot.A().size(), c.W, c.H);
        ASSERT_TRUE(SameCentres(PlotOf(snapshot, c.W, c.H), whole)) << "pause " << pause;
        pauses.GoOn();
      }
      run->Stop();
      pauses.GoOn();
      ASSERT_TRUE(snapshot.Refresh(run->A, run->L, run->R, c.W, c.H));
      EXPECT_EQ(std::vector<int32_t>(snapshot.A().begin(), snapshot.A().end()), Values(run->A));
      TPlotRaster whole;
      whole.Build(snapshot.A().data(), snapshot.A().size(), c.W, c.H);
      EXPECT_TRUE(SameCentres(PlotOf(snapshot, c.W, c.H), whole));
    }
  }
}

// Runs of no, one and two elements are taken at every tick like any other: after the first tick
// of no elements there is no stretch and no column to copy, and one element has no scale.
TEST(Snapshot, TheSmallestArraysAreTakenTickAfterTick) {
  TIntArray none;
  for (const int32_t n : {-1, 0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "n " << n);
    TIntArray made(n < 0 ? 0 : static_cast<size_t>(n));
    TIntArray& a = n < 0 ? none : made;
    for (size_t i = 0; i < a.size(); ++i)
      a[i] = 0;
    TSnapshot snapshot;
    for (int tick = 0; tick < 3; ++tick) {
      if (!a.empty()) a[a.size() - 1] = static_cast<int32_t>((a.size() - 1) * (tick % 2));
      ASSERT_TRUE(snapshot.Refresh(a, -1, -1, 200, 100)) << "tick " << tick;
      EXPECT_EQ(std::vector<int32_t>(snapshot.A().begin(), snapshot.A().end()), Values(a));
      EXPECT_NE(snapshot.PlotFor(200, 100), nullptr);
    }
  }
}

// Ticks after many writes, which the threads of a tick take in batches of columns: scattered ones,
// runs across columns (passed over whole), runs within a column (moved, and passed over when the
// moves come thick), runs of one value, which empty rows of their columns, a value no run makes,
// which the plot cannot be moved for (it is built from the copy instead), and writes to most of the
// array, still taken column by column.
TEST(Snapshot, ManyWritesOnSeveralCoresAsAWholeCopyWouldBe) {
  const int32_t n = 3000000;
  SeedRandom(11);
  TIntArray a = MakeElements(n, EOrders::Random);
  TSnapshot snapshot;
  ASSERT_TRUE(snapshot.Refresh(a, -1, -1, 500, 300));
  std::mt19937 random(3);
  auto value = [&] { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  const struct {
    const char* What;
    int32_t Scattered;
    int32_t Run;
    bool OneValue;
    bool Outside;
  } ticks[] = {{"scattered", 12000, 0, false, false},
               {"a run over many columns", 0, 600000, false, false},
               {"both", 5000, 300000, false, false},
               {"a run within a column", 3000, 1000, false, false},
               {"a run of one value over many columns", 3000, 100000, true, false},
               {"a run of one value within a column", 3000, 1000, true, false},
               {"a value outside 0 .. n - 1", 5000, 300000, false, true},
               {"a run over most of the array", 0, 2500000, false, false},
               {"scattered over nearly every stretch", 1500000, 0, false, false}};
  for (const auto& tick : ticks) {
    SCOPED_TRACE(tick.What);
    for (int32_t j = 0; j < tick.Scattered; ++j)
      a[random() % static_cast<uint32_t>(n)] = value();
    const auto run = static_cast<int32_t>(random() % static_cast<uint32_t>(n - tick.Run));
    const int32_t one = value();
    for (int32_t i = run; i < run + tick.Run; ++i)
      a[i] = tick.OneValue ? one : value();
    if (tick.Outside) a[random() % static_cast<uint32_t>(n)] = n;
    ASSERT_TRUE(snapshot.Refresh(a, -1, -1, 500, 300));
    EXPECT_EQ(snapshot.Refreshed(), TSnapshot::ERefreshed::Written);
    ASSERT_EQ(std::vector<int32_t>(snapshot.A().begin(), snapshot.A().end()), Values(a));
    TPlotRaster whole;
    whole.Build(snapshot.A().data(), snapshot.A().size(), 500, 300);
    EXPECT_TRUE(SameCentres(PlotOf(snapshot, 500, 300), whole));
  }
}

// Exits with 0 when, on two processors, ticks whose batches are lent (a whole plot, and a run of
// writes over most of the array) leave the snapshot as a whole copy would, and some were lent.
void LentTicksOnTwoProcessors() {
  alarm(120);
  if (!KeepToFirstProcessors(2)) std::exit(2);
  const auto n = static_cast<int32_t>(NTick::LentElements + NTick::LentElements / 8);
  SeedRandom(5);
  TIntArray a = MakeElements(n, EOrders::Random);
  TTestLender lender(true);
  LendProcessor(&lender);
  TSnapshot snapshot;
  bool kept = snapshot.Refresh(a, -1, -1, 300, 200);
  for (int32_t i = 0; i + 1 < n; i += 2)
    a.Exchange(static_cast<size_t>(i), static_cast<size_t>(i + 1));
  kept = kept && snapshot.Refresh(a, -1, -1, 300, 200) &&
         snapshot.Refreshed() == TSnapshot::ERefreshed::Written;
  EndLending(&lender);
  kept = kept && std::vector<int32_t>(snapshot.A().begin(), snapshot.A().end()) == Values(a);
  TPlotRaster whole;
  whole.Build(snapshot.A().data(), snapshot.A().size(), 300, 200);
  kept = kept && SameCentres(PlotOf(snapshot, 300, 200), whole);
  kept = kept && lender.Served() > 0;
  lender.Stop();
  std::exit(kept ? 0 : 1);
}

TEST(Snapshot, TicksLentToTheWorkersProcessorAsAWholeCopyWouldBe) {
  if (UsableProcessors() < 2) GTEST_SKIP() << "one processor";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LentTicksOnTwoProcessors(), testing::ExitedWithCode(0), "");
}

}  // namespace
