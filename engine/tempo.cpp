// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tempo.h"

#include <algorithm>
#include <array>

#include "engine/platform.h"

namespace {

// Looks up a slider position's step time and its label in one table, so the two always belong
// together, and supplies the process-wide clock that passes each call on to the platform's
// functions.
struct TPosition {
  int64_t StepNs;
  const char* Text;
};

constexpr std::array<TPosition, NTempo::Fastest> Positions{{
    {1000000000, "1 s"},
    {300000000, "300 ms"},
    {100000000, "100 ms"},
    {30000000, "30 ms"},
    {10000000, "10 ms"},
    {3000000, "3 ms"},
    {1000000, "1 ms"},
    {300000, "0,3 ms"},
    {100000, "0,1 ms"},
    {0, "ungebremst"},
}};

static_assert(Positions[NTempo::Plain - 1].StepNs == 1000000);

const TPosition& At(int32_t position) {
  // Positions count from 1, the array from 0. Clamping comes first, so position 0 reads "1 s" and
  // position 12 reads "ungebremst".
  return Positions[static_cast<size_t>(std::clamp(position, NTempo::Slowest, NTempo::Fastest) - 1)];
}

class TSystemPaceClock final : public TPaceClock {
 public:
  int64_t NowNs() override { return NanosecondsSinceBoot(); }
  void WaitUntil(const std::atomic<uint32_t>& word, uint32_t seen, int64_t deadlineNs) override {
    WaitOnWord(word, seen, deadlineNs);
  }
  // The leading :: picks the platform's function; without it the method would call itself.
  void SleepOneMillisecond() override { ::SleepOneMillisecond(); }
};

}  // namespace

int64_t NTempo::StepNs(int32_t position) {
  return At(position).StepNs;
}

const char* NTempo::StepTimeText(int32_t position) {
  return At(position).Text;
}

TPaceClock& TPaceClock::System() {
  static TSystemPaceClock clock;
  return clock;
}
