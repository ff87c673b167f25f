// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/heapsort.h"

uint8_t THeapsort::Absinken_MaxHeap_(TSorting& run, int32_t i, int32_t last) {
  TIntArray& a = run.A;
  run.L = i;
  run.R = last;
  if (!run.Update(2)) return 0;
  int32_t m = i;
  {
    TComparisons_ children(run);  // counted before the sink below steps
    if (2 * i <= last && children.Greater(a[2 * i], a[i])) m = 2 * i;
    if (2 * i + 1 <= last && children.Greater(a[2 * i + 1], a[m])) m = 2 * i + 1;
  }
  if (m != i) {
    Swap_(a, i, m);
    // A tail call, which GCC makes a loop: the sink takes no frame per level.
    return Absinken_MaxHeap_(run, m, last);
  }
  return 1;
}

int32_t THeapsort::Aufbau_MaxHeap_(TSorting& run) {
  const auto n = static_cast<int32_t>(run.A.size());
  // With n = 10 this starts at 4, whose children are 8 and 9.
  for (int32_t i = (n - 1) / 2; i >= 0; --i) {
    if (!Absinken_MaxHeap_(run, i, n - 1)) return 0;
  }
  return 0;
}

int32_t THeapsort::Run(TSorting& run) {
  // A stop during the build is reported again by the first pass step below.
  Aufbau_MaxHeap_(run);
  for (auto e = static_cast<int32_t>(run.A.size()) - 1; e >= 1; --e) {
    if (!run.Update(1)) return 0;
    Swap_(run.A, 0, e);
    if (!Absinken_MaxHeap_(run, 0, e - 1)) return 0;
  }
  return 0;
}
