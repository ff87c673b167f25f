// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/sorting_algorithm.h"

// Fills position L with the first of the smallest remaining elements; R scans.
class TSelectionsort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;
};

// Inserts the element at L into the sorted prefix by shifting larger elements one place to the
// right; R scans. Stable.
class TInsertionsort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;
};

// Insertion sort over the gaps n / 2, then gap / 2.2 rounded, down to 1.
class TShellsort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;
  // The gap after gap: gap / 2.2 rounded half up, with 2.2 as a single-precision constant, so that
  // 10000000 is followed by 4545454, not 4545455.
  static int32_t NextGap(int32_t gap) {
    return static_cast<int32_t>(gap / static_cast<double>(2.2f) + 0.5);
  }
};
