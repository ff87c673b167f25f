// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

// The tempo slider's positions and the time of a paced step at each: an even (logarithmic) scale,
// half a decade a position rounded to 1-3-10, slow at 1 and fast at 10, so that a lecture can
// slow a run to one step a second and a student speed one up to the machine's own pace.
namespace NTempo {

constexpr int32_t Slowest = 1;   // 1 s a step
constexpr int32_t Plain = 7;     // 1 ms a step: the pacing of a window whose slider is not live
constexpr int32_t Fastest = 10;  // no pacing: the run as fast as the machine takes it

// Nanoseconds of a paced step at position (held to Slowest..Fastest); 0 at Fastest.
int64_t StepNs(int32_t position);

// The text of the step's time at position, for a person: "1 s", "300 ms", "0,3 ms", "ungebremst".
const char* StepTimeText(int32_t position);

}  // namespace NTempo

// The time that a run paced at a tempo keeps to: the clock, and a sleep that a change of a word
// ends early (a move of the slider, a stop). Tests put a clock of their own in its place and run
// the schedule without sleeping.
class TPaceClock {
 public:
  virtual ~TPaceClock() = default;
  virtual int64_t NowNs() = 0;
  // Until the clock reaches deadlineNs, or word no longer holds seen; may return earlier.
  virtual void WaitUntil(const std::atomic<uint32_t>& word, uint32_t seen, int64_t deadlineNs) = 0;
  // The plain 1 ms step, exactly as without a live slider.
  virtual void SleepOneMillisecond() = 0;

  // The system's clock and sleeps.
  static TPaceClock& System();
};
