// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/sorting_algorithm.h"

// A max-heap in A itself, with the children of position i at 2i and 2i + 1 (so position 0 has the
// single child 1), then the largest element moved to the end of the shrinking heap, one at a time.
class THeapsort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;

 private:
  // Builds the heap over the whole array; ends early when stopped, always returning 0.
  int32_t Aufbau_MaxHeap_(TSorting& run);
  // Lets the element at i sink within the heap 0..last; 0 when stopped.
  uint8_t Absinken_MaxHeap_(TSorting& run, int32_t i, int32_t last);
};
