// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/slow_sorts.h"

#include "engine/random.h"

// Three sorts that differ in how they pick the pairs to exchange: at random, by recursion over
// overlapping thirds, or by selection along ever closer chains. Each ends early when Update
// returns false, and changes the array only through Swap_, so a stop loses no value. In the random
// sort, arrays of fewer than two elements pass the order check at once and no position is drawn.
int32_t TBozosort::InOrder_(TSorting& run) {
  TIntArray& a = run.A;
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    if (Greater_(run, a[i], a[i + 1])) return 0;
  }
  return 1;
}

int32_t TBozosort::Run(TSorting& run) {
  const auto n = static_cast<int32_t>(run.A.size());
  while (!InOrder_(run)) {
    run.L = RandomInt(0, n - 1);
    run.R = RandomInt(0, n - 1);
    if (!run.Update(1)) return 0;
    Swap_(run.A, run.L, run.R);
  }
  return 0;
}

int32_t TStoogesort::Run(TSorting& run) {
  const auto n = static_cast<int32_t>(run.A.size());
  if (n == 0) return 0;  // nothing to sort, and no position 0 to compare with
  Stoogesort_Rek_(run, 0, n - 1);
  return 0;
}

uint8_t TStoogesort::Stoogesort_Rek_(TSorting& run, int32_t i, int32_t j) {
  TIntArray& a = run.A;
  if (!run.Update(2)) return 0;
  run.L = i;
  run.R = j;
  if (!run.Update(1)) return 0;
  if (Less_(run, a[j], a[i])) Swap_(a, i, j);
  if (j - i <= 1) return 1;
  // Rounded down, so the two parts overlap by at least t elements: four elements give t = 1 and
  // parts of three. From three elements on t is at least 1, so each call gets a shorter range.
  const int32_t t = (j - i + 1) / 3;
  run.L = i;
  run.R = j - t;
  if (!run.Update(2) || !Stoogesort_Rek_(run, i, j - t)) return 0;
  run.L = i + t;
  run.R = j;
  if (!run.Update(2) || !Stoogesort_Rek_(run, i + t, j)) return 0;
  run.L = i;
  run.R = j - t;
  if (!run.Update(2) || !Stoogesort_Rek_(run, i, j - t)) return 0;
  return 1;
}

int32_t TSlowsort::Run(TSorting& run) {
  TIntArray& a = run.A;
  const auto n = static_cast<int32_t>(a.size());
  run.R = 2;
  // For n = 5 the steps are 2, 1, 1, 1, and the divisor 6 gives 0 and ends the loop. A step of 1
  // is a full selection sort, which leaves the array in order.
  for (int32_t s = n / run.R; s >= 1; s = n / run.R) {
    run.L = -1;
    if (!run.Update(1)) return 0;
    for (int32_t p = 0; p + s <= n - 1; p += s) {
      run.L = p + 1;
      if (!run.Update(2)) return 0;
      int32_t m = p;
      for (int32_t q = p + s; q <= n - 1; q += s) {
        if (Less_(run, a[q], a[m])) m = q;
      }
      Swap_(a, m, p);
    }
    ++run.R;
  }
  return 0;
}
