// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/selection_insertion_sorts.h"

int32_t TSelectionsort::Run(TSorting& run) {
  TIntArray& a = run.A;
  const auto n = static_cast<int32_t>(a.size());
  for (run.L = 0; run.L < n - 1; ++run.L) {
    int32_t m = run.L;
    if (!run.Update(1)) return 0;
    for (run.R = run.L + 1; run.R < n; ++run.R) {
      if (!run.Update(2)) return 0;
      if (Less_(run, a[run.R], a[m])) m = run.R;
    }
    if (m != run.L) {
      run.R = m;
      if (!run.Update(2)) return 0;
      Swap_(a, run.L, m);
    }
  }
  return 0;
}

int32_t TInsertionsort::Run(TSorting& run) {
  TIntArray& a = run.A;
  const auto n = static_cast<int32_t>(a.size());
  for (run.L = 1; run.L < n; ++run.L) {
    const int32_t v = a[run.L];
    ++run.R;  // where the previous element came to rest
    if (!run.Update(1)) return 0;
    for (run.R = run.L - 1; run.R >= 0 && Greater_(run, a[run.R], v); --run.R) {
      if (!run.Update(2)) {
        // Stopped after a shift: the held value goes into the hole, so that no value is lost.
        if (run.R < run.L - 1) a[run.R + 1] = v;
        return 0;
      }
      a[run.R + 1] = a[run.R];
    }
    a[run.R + 1] = v;
  }
  return 0;
}

// Positions are 64-bit, the width of the array's index, though every one fits in 32 bits: GCC then
// keeps a position in one register across the steps' calls, where a 32-bit one took it two (the
// position and its widened copy) and the shifts' loop had too few registers for them.
int32_t TShellsort::Run(TSorting& run) {
  TIntArray& a = run.A;
  const auto n = static_cast<int64_t>(a.size());
  int64_t gap = n / 2;
  if (!run.Update(2)) return 0;
  while (gap > 0) {
    for (int64_t i = gap; i < n; ++i) {
      const int32_t v = a[i];
      int64_t j = i;
      run.L = 0;
      run.R = i;
      while (j >= gap && Greater_(run, a[j - gap], v)) {
        if (j == i && !run.Update(1)) return 0;  // the element's first shift
        run.L = j - gap;
        if (!run.Update(2)) {
          // Stopped after a shift: the held value goes into the hole, so that no value is lost.
          if (j < i) a[j] = v;
          return 0;
        }
        a[j] = a[j - gap];
        j -= gap;
      }
      // An element that did not move is not written back: a write marks its stretch for the
      // window's next tick, which would copy it for nothing.
      if (j != i) a[j] = v;
      run.L = n - 1 - gap;
      run.R = n - 1;
    }
    gap = NextGap(static_cast<int32_t>(gap));
    if (!run.Update(1)) return 0;
  }
  return 0;
}
