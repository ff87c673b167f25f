// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/merge_quick_sorts.h"

// Three divide-and-conquer sorts that share the stop rule: a false Update becomes a 0 (in
// Quicksort's partition a pair of -1), which each caller passes up until Run returns. Mergesort
// merges into B and copies back, Quicksort splits by value around a pivot, and Partitsort narrows
// in on the minimum and maximum of a shrinking range.
int32_t TMergesort::Run(TSorting& run) {
  const auto n = static_cast<int32_t>(run.A.size());
  B = TLargeArray<int32_t>(static_cast<size_t>(n));
  Mergesort_Rek_(run, 0, n - 1);
  return 0;
}

uint8_t TMergesort::Mergesort_Rek_(TSorting& run, int32_t lo, int32_t hi) {
  if (hi <= lo) return 1;
  const int32_t mid = (lo + hi) / 2;
  if (!Mergesort_Rek_(run, lo, mid)) return 0;
  if (!Mergesort_Rek_(run, mid + 1, hi)) return 0;
  if (!Merge_(run, lo, mid, hi)) return 0;
  return 1;
}

uint8_t TMergesort::Merge_(TSorting& run, int32_t lo, int32_t mid, int32_t hi) {
  TIntArray& a = run.A;
  run.L = lo;
  run.R = hi;
  if (!run.Update(1)) return 0;
  int32_t i = lo;
  int32_t j = mid + 1;
  bool leftDone = false;
  bool rightDone = false;
  for (int32_t k = lo; k <= hi; ++k) {
    run.R = j;
    run.L = i;
    if (leftDone || (!rightDone && Greater_(run, a[i], a[j]))) {
      WriteAux_(run, B, k, a[j]);
      rightDone = ++j > hi;
    } else {
      WriteAux_(run, B, k, a[i]);
      leftDone = ++i > mid;
    }
    if (!run.Update(2)) return 0;
  }
  run.R = -1;
  for (int32_t x = lo; x <= hi; ++x) {
    run.L = x;
    if (!run.Update(2)) {
      // Stopped during the copy back: the rest of the merged range still goes back, so that the
      // array keeps every value.
      for (; x <= hi; ++x)
        a[x] = B[x];
      return 0;
    }
    a[x] = B[x];
  }
  return 1;
}

int32_t TQuicksort::Run(TSorting& run) {
  Quicksort_Rek_(run, 0, static_cast<int32_t>(run.A.size()) - 1);
  return 0;
}

uint8_t TQuicksort::Quicksort_Rek_(TSorting& run, int32_t lo, int32_t hi) {
  if (lo >= hi) return 1;
  run.L = lo;
  run.R = hi;
  if (!run.Update(1)) return 0;
  const std::array<int32_t, 2> parts = Partition_(run, lo, hi);
  // A finished partition ends with L greater than R, so two equal values can only mean a stop.
  if (parts[0] == -1 && parts[1] == -1) return 0;
  if (!Quicksort_Rek_(run, lo, parts[0])) return 0;
  if (!Quicksort_Rek_(run, parts[1], hi)) return 0;
  return 1;
}

std::array<int32_t, 2> TQuicksort::Partition_(TSorting& run, int32_t lo, int32_t hi) {
  TIntArray& a = run.A;
  int32_t p = a[lo + (hi - lo) / 2];
  // The median of the ends and the middle: the smaller end when both ends are above the middle,
  // the larger when both are below it.
  if (Greater_(run, a[lo], p) && Greater_(run, a[hi], p)) {
    p = Less_(run, a[hi], a[lo]) ? a[hi] : a[lo];
  }
  if (Less_(run, a[lo], p) && Less_(run, a[hi], p)) {
    p = Less_(run, a[lo], a[hi]) ? a[hi] : a[lo];
  }
  // The scans need no bounds: they stop at the pivot value, which is in the range, and after an
  // exchange at the exchanged elements.
  while (run.L <= run.R) {
    if (!run.Update(2)) return {-1, -1};
    TComparisons_ scans(run);
    while (scans.Less(a[run.L], p))
      ++run.L;
    while (scans.Greater(a[run.R], p))
      --run.R;
    if (run.L <= run.R) {
      Swap_(a, run.L, run.R);
      ++run.L;
      --run.R;
    }
  }
  return {run.R, run.L};
}

int32_t TPartitsort::Run(TSorting& run) {
  const auto n = static_cast<int32_t>(run.A.size());
  const int32_t half = n / 2;
  for (int32_t i = 0; i <= half; ++i) {
    const int32_t m = Partition_(run, i, n - 1 - i, 0);
    if (m == 0) return 0;
    if (Partition_(run, i, m, 1) == 0) return 0;
    if (Partition_(run, m + 1, n - 1 - i, 2) == 0) return 0;
  }
  return 0;
}

int32_t TPartitsort::Partition_(TSorting& run, int32_t lo, int32_t hi, int32_t mode) {
  TIntArray& a = run.A;
  if (lo >= hi) return -1;
  run.L = lo;
  run.R = hi;
  if (!run.Update(1)) return 0;
  const int32_t h = (hi - lo + 1) / 2;
  for (int32_t upper = lo + h; upper <= hi; ++upper) {
    run.L = upper;
    if (!run.Update(2)) return 0;
    if (Greater_(run, a[upper - h], a[upper])) Swap_(a, upper - h, upper);
  }
  switch (mode) {
    case 0:
      return hi - h;
    case 1:
      return Partition_(run, lo, hi - h, 1) == 0 ? 0 : -1;
    case 2:
      return Partition_(run, hi - h + 1, hi, 2) == 0 ? 0 : -1;
    default:
      return -1;
  }
}
