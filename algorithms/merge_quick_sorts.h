// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "engine/large_array.h"
#include "engine/sorting_algorithm.h"

// Top-down merge sort through the buffer B; stable. The markers show the two candidates of a
// merge, then the position copied back.
class TMergesort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;

 private:
  // Sort positions lo..hi, merge lo..mid with mid+1..hi; each returns 0 when stopped.
  uint8_t Mergesort_Rek_(TSorting& run, int32_t lo, int32_t hi);
  uint8_t Merge_(TSorting& run, int32_t lo, int32_t mid, int32_t hi);

  // The merge buffer, n elements, never shown. Every element is written before it is read, so it
  // is not zero-filled: the pages are touched merge by merge, between steps, and a stop right
  // after the start does not wait for 400 MB to be cleared.
  TLargeArray<int32_t> B;
};

// Hoare partition around the median of the first, middle and last values, with L and R as the
// two scanning indices; recurses into both parts, the left one first.
class TQuicksort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;

 private:
  uint8_t Quicksort_Rek_(TSorting& run, int32_t lo, int32_t hi);
  // The end of the left part and the start of the right part; (-1, -1) when stopped.
  std::array<int32_t, 2> Partition_(TSorting& run, int32_t lo, int32_t hi);
};

// Every iteration i pulls the smallest remaining element to i and the largest to n - 1 - i by
// halving compare-exchange passes.
class TPartitsort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;

  // One pass over lo..hi comparing each element of the upper half with the one h places before
  // it, then by mode: 0 returns the end hi - h of the lower half; 1 descends into the lower half,
  // 2 into the upper half, both returning -1. -1 also for a range of one element or none; 0 when
  // stopped (and, by the same value, for the range 0..1 in mode 0).
  static int32_t Partition_(TSorting& run, int32_t lo, int32_t hi, int32_t mode);
};
