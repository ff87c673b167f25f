// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "sound/handover_ring.h"

// What a paced step sounds like, as the worker hands it over: when it was taken, how long it lasts,
// and the values at the markers that stand inside the array, each to sound as one tone.
struct TToneStep {
  int64_t TimeNs = 0;   // on the steady clock (TTones::Now)
  int64_t LastsNs = 0;  // the run's time for a paced step when it was taken; 0: a short tone
  int32_t N = 0;        // the array's length: the scale of the values
  std::array<int32_t, 2> Values{-1, -1};  // -1: no tone
};

// A request to silence what sounds, from the time it was made: it takes every tone handed over
// before it (the first Cut steps), and any step still under way that was taken before that time.
struct TSilenceRequest {
  int64_t TimeNs = 0;
  uint64_t Cut = 0;
};

// The hand-over of tones from the run's worker to whatever sounds them (a device's thread or a
// file's). The worker's part is a few stores into a ring that never makes it wait: when the ring
// is full the step's tones are dropped, and counted. The window turns the tones on and off and
// asks for silence, which travels in a ring of its own; it never waits either.
class TTones {
 public:
  // About a second of steps at 1 ms each, far more than a sounding thread lets pile up between two
  // of its blocks; and little for a worker that is not paced to fill between two of them.
  static constexpr size_t StepCapacity = 1024;
  // The sweep over the final array of a run that ended by itself: this many tones at most, one
  // after another over a second.
  static constexpr int32_t SweepTones = 200;
  static constexpr int64_t SweepNs = 1000000000;
  // The time a paced step lasts until the run sets one: the run's pacing of 1 ms a step.
  static constexpr int64_t DefaultStepNs = 1000000;

  static int64_t Now() noexcept;

  // Worker: the tones of a paced step, one for each marker inside a. The array is the run's
  // (TIntArray), any with size() and reads of its elements: the sound needs no header of the
  // engine that calls it.
  template <class TArray>
  void Step(const TArray& a, int32_t l, int32_t r) noexcept {
    if (!On_.load(std::memory_order_relaxed)) return;
    // A ring found full stays so for a while (it is emptied every few milliseconds): the next
    // steps are dropped without a look at it, at the cost of a count.
    if (Skips_ > 0) {
      --Skips_;
      Drop();
      return;
    }
    HandOver(a, l, r);
  }
  // Worker, before a run's first step: a full ring the last run left behind drops none of this
  // run's steps.
  void BeginRun() noexcept { Skips_ = 0; }
  // Worker: the sweep over a, from now on: rising when a is sorted.
  template <class TArray>
  void Sweep(const TArray& a) noexcept {
    if (!On_.load(std::memory_order_relaxed)) return;
    const auto n = static_cast<int32_t>(a.size());
    const int32_t count = std::min(n, SweepTones);
    const int64_t start = Now();
    // Evenly over the array, from its first element to near its last, evenly over the second; its
    // tones are the short ones whatever the tempo, so that it sounds as a sweep.
    for (int32_t k = 0; k < count; ++k) {
      TToneStep step;
      step.TimeNs = start + SweepNs * k / count;
      step.N = n;
      step.Values[0] = a[static_cast<size_t>(int64_t{n} * k / count)];
      Hand(step);
    }
  }
  // Any thread (the run, when its tempo changes and before it starts): how long a paced step lasts
  // from now on. Each step handed over after it carries it, for its tones to last as long.
  void SetStepTime(int64_t ns) noexcept { StepNs_.store(ns, std::memory_order_relaxed); }
  // Steps dropped for a full ring so far (with the steps after it that did not look again).
  uint64_t Dropped() const noexcept { return Dropped_.load(std::memory_order_relaxed); }

  // Window: whether steps are handed over at all; the worker sees a change at its next step.
  void SetOn(bool on) noexcept { On_.store(on, std::memory_order_relaxed); }
  bool IsOn() const noexcept { return On_.load(std::memory_order_relaxed); }
  // Window: silences what was handed over so far, from now on.
  void Silence() noexcept;

  // Sounding thread: hands every step and silence request that has come, in the order they came
  // in: the steps a request takes before it.
  template <class FStep, class FSilence>
  void Take(FStep&& step, FSilence&& silence) {
    Silences_.Take([&](const TSilenceRequest& request) {
      Steps_.TakeUpTo(request.Cut, step);
      silence(request);
    });
    Steps_.Take(step);
  }

 private:
  void Hand(const TToneStep& step) noexcept {
    if (!Steps_.Push(step)) Drop();
  }
  // The rest of Step, out of line, so that Step (and the run's step that calls it) stays small
  // enough to be inlined into the algorithms' loops.
  template <class TArray>
  [[gnu::noinline]] void HandOver(const TArray& a, int32_t l, int32_t r) noexcept {
    const auto n = static_cast<uint32_t>(a.size());
    // A marker outside 0..n-1 (-1, n, n + 1) stands on no element.
    const bool left = static_cast<uint32_t>(l) < n;
    const bool right = static_cast<uint32_t>(r) < n;
    if (!left && !right) return;
    // Dropped before the array and the clock are read: a full ring costs the least.
    if (Steps_.Full()) {
      Skips_ = SkipsWhenFull;
      Drop();
      return;
    }
    TToneStep step;
    step.N = static_cast<int32_t>(n);
    if (left) step.Values[0] = a[static_cast<size_t>(l)];
    if (right) step.Values[1] = a[static_cast<size_t>(r)];
    step.LastsNs = StepNs_.load(std::memory_order_relaxed);
    step.TimeNs = Now();
    Steps_.Push(step);
  }
  void Drop() noexcept {
    // Only the worker writes the count, so a load and a store do.
    Dropped_.store(Dropped_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

  static constexpr int SkipsWhenFull = 255;

  std::atomic<bool> On_{false};
  std::atomic<uint64_t> Dropped_{0};
  std::atomic<int64_t> StepNs_{DefaultStepNs};
  int Skips_ = 0;  // the worker's: steps still to drop unlooked
  THandoverRing<TToneStep, StepCapacity> Steps_;
  THandoverRing<TSilenceRequest, 64> Silences_;  // a user's presses: never near full
};
