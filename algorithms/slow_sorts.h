// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/sorting_algorithm.h"

// Exchanges two random positions, each exchange a pass step, until the array happens to be in
// order; the whole array is checked before every exchange.
class TBozosort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;
  // 1 when no element of run.A is greater than its right neighbour; the checks are comparisons.
  static int32_t InOrder_(TSorting& run);
};

// Sorts the first two thirds, the last two thirds, then the first two thirds again.
class TStoogesort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;
  static uint8_t Stoogesort_Rek_(TSorting& run, int32_t i, int32_t j);
};

// Selection sorts of the chain 0, s, 2s, ... with s = n / d for the divisors d = 2, 3, ..., n + 1;
// R holds the divisor, L the position being filled counted from 1.
class TSlowsort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;
};
