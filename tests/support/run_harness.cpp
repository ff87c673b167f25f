// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/random.h"
#include "engine/sorting_algorithm.h"

// Makes runs of the sorting algorithms and drives them from the test's thread while a worker
// sorts. MakeRun fills the array, RunUntilStopped starts the run and polls it through WaitUntil,
// and RecordRun adds a pacer that notes each step on the worker. An atomic flag carries the
// pacer's wish to stop back to the polling thread. The printers give failed expectations readable
// values.
std::ostream& operator<<(std::ostream& out, const TStep& step) {
  return out << (step.Level == 1   ? "pass"
                 : step.Level == 2 ? "detail"
                                   : "level?")
             << "(" << step.L << ", " << step.R << ")";
}

std::vector<int32_t> Values(const TIntArray& a) {
  return {a.begin(), a.end()};
}

std::ostream& operator<<(std::ostream& out, const TCounts& counts) {
  return out << "{comparisons " << counts.Comparisons << ", writes " << counts.Writes
             << ", aux writes " << counts.AuxWrites << ", pass steps " << counts.PassSteps
             << ", detail steps " << counts.DetailSteps << ", " << counts.RunNs << " ns}";
}

TCounts WithoutTime(TCounts counts) {
  counts.RunNs = 0;
  return counts;
}

std::shared_ptr<TSorting> MakeRun(const std::string& name, const std::vector<int32_t>& values) {
  // The order named here does not show in the result: the loop below overwrites each element with
  // the caller's value.
  auto run = TSorting::Create(name, static_cast<int32_t>(values.size()), EOrders::Sorted, nullptr);
  for (size_t i = 0; i < values.size(); ++i)
    run->A[i] = values[i];
  return run;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is asked before the clock, so one that already holds succeeds even with a
  // timeout of zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

void RunUntilStopped(TSorting& run, const std::function<bool()>& orUntil) {
  run.Start();
  // An empty orUntil must be tested before the call, since calling an empty std::function throws.
  if (!WaitUntil([&] { return run.IsRunning() == 0 || (orUntil && orUntil()); })) {
    ADD_FAILURE() << "the run did not end within a minute";
    run.Stop();
  }
}

TRecordedRun RecordRun(const std::string& name, const std::vector<int32_t>& values, size_t stopAt,
                       std::optional<int32_t> seed) {
  auto run = MakeRun(name, values);
  // A seed of 0 is a seed too; only nullopt leaves the random service as it is.
  if (seed) SeedRandom(*seed);
  TRecordedRun result;
  TSorting* r = run.get();
  std::atomic<bool> stopWanted{false};
  // At step stopAt the worker waits in its pacer until the test thread has stopped the run, as
  // the window's Stop button would, so that very step returns 0. The test thread's Stop waits for
  // the worker to end, after which everything the worker wrote can be read.
  run->SetPacer([&result, &stopWanted, r, stopAt](uint8_t level, bool) {
    result.Steps.push_back({level, r->L, r->R});
    result.CountsAtSteps.push_back(r->Counts());
    // The step is counted after it was recorded, so steps number from 1: stopAt = 3 leaves three
    // steps up to here, and stopAt = 0 never matches.
    if (result.Steps.size() == stopAt) {
      result.AtStop = Values(r->A);
      // The worker only asks for the stop: calling Stop here would make it wait for its own end.
      stopWanted.store(true, std::memory_order_release);
      while (r->IsRunning())
        std::this_thread::yield();
    }
  });
  RunUntilStopped(*run, [&stopWanted] { return stopWanted.load(std::memory_order_acquire); });
  // Needed even when the run ended by itself: the reads below must come after the worker's last
  // write to result.
  run->Stop();
  result.Final = Values(run->A);
  result.Counts = run->Counts();
  result.L = run->L;
  result.R = run->R;
  return result;
}

std::vector<std::string> RegisteredNames() {
  std::vector<std::string> names;
  for (const TAlgorithmEntry& entry : Algorithms)
    names.emplace_back(entry.Name);
  return names;
}

std::string NameOf(const testing::TestParamInfo<std::string>& info) {
  return info.param;
}

std::vector<int32_t> SortOnWorker(const std::string& name, const std::vector<int32_t>& values) {
  auto run = MakeRun(name, values);
  run->SetPacer([](uint8_t, bool) {});
  RunUntilStopped(*run);
  return Values(run->A);
}
