// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sorting.h"

// One step as the pacer saw it: the level and the markers at that moment.
struct TStep {
  int Level;
  int32_t L;
  int32_t R;
  friend bool operator==(const TStep&, const TStep&) = default;
};
std::ostream& operator<<(std::ostream& out, const TStep& step);

inline TStep Pass(int32_t l, int32_t r) {
  return {1, l, r};
}
inline TStep Detail(int32_t l, int32_t r) {
  return {2, l, r};
}

std::vector<int32_t> Values(const TIntArray& a);

std::ostream& operator<<(std::ostream& out, const TCounts& counts);
// The counts without the time, which only the run has.
TCounts WithoutTime(TCounts counts);

// What a recorded run left behind.
struct TRecordedRun {
  std::vector<TStep> Steps;    // every step the algorithm took
  std::vector<int32_t> Final;  // the array after the run
  int32_t L = 0;               // the markers after the run
  int32_t R = 0;
  std::vector<int32_t> AtStop;         // the array at the step that saw the stop
  std::vector<TCounts> CountsAtSteps;  // run.Counts() at every step, as the pacer read them
  TCounts Counts;                      // after the run
};

// Runs the algorithm called name over values on a real worker, with a pacer that records every
// step and the counts at it and never sleeps, and waits until the run has ended. With
// stopAt = k > 0 the pacer stops the run from the worker at step k, so that step is the first to
// return 0. With a seed, the random service is seeded with it after the run is made (Bozosort).
TRecordedRun RecordRun(const std::string& name, const std::vector<int32_t>& values,
                       size_t stopAt = 0, std::optional<int32_t> seed = std::nullopt);

// Polls condition until it holds; false when it still does not after timeout.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::minutes(1));

// Starts run and waits until it is no longer running (at most a minute, then the test fails and
// the run is stopped).
// With orUntil, waiting also ends when it holds (the run is then left running).
void RunUntilStopped(TSorting& run, const std::function<bool()>& orUntil = {});

// A run of the algorithm called name over values, not started, markers at -1.
std::shared_ptr<TSorting> MakeRun(const std::string& name, const std::vector<int32_t>& values);

// The names of the registered algorithms, in the registry's order.
std::vector<std::string> RegisteredNames();
// A test's name for its parameter, an algorithm's name.
std::string NameOf(const testing::TestParamInfo<std::string>& info);

// The array after the algorithm called name has sorted values on a worker without pacing.
std::vector<int32_t> SortOnWorker(const std::string& name, const std::vector<int32_t>& values);
