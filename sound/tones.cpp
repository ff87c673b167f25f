// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/tones.h"

#include <ctime>

int64_t TTones::Now() noexcept {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

void TTones::Silence() noexcept {
  // Only the window asks; a ring of 64 unanswered requests means nothing sounds them anyway.
  Silences_.Push({Now(), Steps_.Pushed()});
}
