// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What a run has done so far.
struct TCounts {
  uint64_t Comparisons = 0;  // of an element with an element, or with a value held from the array
  uint64_t Writes = 0;       // stores of an element into the run's array (an exchange is two)
  uint64_t AuxWrites = 0;    // stores into an auxiliary array (Mergesort's buffer)
  uint64_t PassSteps = 0;    // Update(1)
  uint64_t DetailSteps = 0;  // Update(level != 1)
  int64_t RunNs = 0;         // the run's time so far (or in all, once ended), without time paused
  friend bool operator==(const TCounts&, const TCounts&) = default;
};
