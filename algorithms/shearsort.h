// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/sorting_algorithm.h"

// The array as a grid of rows by columns, row by row: phases of snake-order row sorts and
// ascending column sorts, each made of odd-even transposition sweeps, then one ascending row
// phase. Never writes the markers.
class TShearsort : public TSortingAlgorithm {
 public:
  struct TGrid {
    int32_t Rows;
    int32_t Cols;
    int32_t Phases;  // the bit length of Rows
  };
  // Rows is the largest divisor of n not above its square root (1 for n prime or n < 4).
  // Only for n >= 1.
  static TGrid Grid(int32_t n);

  int32_t Run(TSorting& run) override;

  // One odd-even transposition sweep over from, from + stride, ... up to to: exchanges a pair
  // whose first element is greater (ascending) or not greater (descending). 0 when stopped.
  static uint8_t Oet(TSorting& run, int32_t from, int32_t to, int32_t stride, uint8_t ascending);
};
