// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/tones.h"

#include <algorithm>
#include <ctime>

#include "engine/int_array.h"

int64_t TTones::Now() noexcept {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

void TTones::HandOver(const TIntArray& a, int32_t l, int32_t r) noexcept {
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
  step.TimeNs = Now();
  Steps_.Push(step);
}

void TTones::Sweep(const TIntArray& a) noexcept {
  if (!On_.load(std::memory_order_relaxed)) return;
  const auto n = static_cast<int32_t>(a.size());
  const int32_t count = std::min(n, SweepTones);
  const int64_t start = Now();
  // Evenly over the array, from its first element to near its last, evenly over the second.
  for (int32_t k = 0; k < count; ++k) {
    TToneStep step;
    step.TimeNs = start + SweepNs * k / count;
    step.N = n;
    step.Values[0] = a[static_cast<size_t>(int64_t{n} * k / count)];
    Hand(step);
  }
}

void TTones::Silence() noexcept {
  // Only the window asks; a ring of 64 unanswered requests means nothing sounds them anyway.
  Silences_.Push({Now(), Steps_.Pushed()});
}
