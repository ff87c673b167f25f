// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/exchange_sorts.h"

// Both sorts sweep over neighbouring pairs, exchange only where the left element is strictly
// greater, and end after a sweep without an exchange. Update(1) comes before a sweep and Update(2)
// before each comparison; a false result ends Run between two exchanges, so the array keeps all
// its values. With no elements or one, the sweeps are empty and Run ends after the first.
int32_t TBubblesort::Run(TSorting& run) {
  TIntArray& a = run.A;
  run.R = static_cast<int32_t>(a.size());
  bool exchanged;
  do {
    exchanged = false;
    run.L = 0;
    --run.R;
    if (!run.Update(1)) return 0;
    const int32_t last = run.R - 1;
    for (run.L = 0; run.L <= last; ++run.L) {
      if (!run.Update(2)) return 0;
      if (Greater_(run, a[run.L], a[run.L + 1])) {
        Swap_(a, run.L, run.L + 1);
        exchanged = true;
      }
    }
  } while (exchanged);
  return 0;
}

int32_t TCocktailsort::Run(TSorting& run) {
  TIntArray& a = run.A;
  int32_t lo = -1;
  // The left index of the last pair, so that a[hi + 1] stays in range: 3 for five elements.
  int32_t hi = static_cast<int32_t>(a.size()) - 2;
  for (;;) {
    bool exchanged = false;
    ++lo;
    run.L = lo;
    run.R = hi;
    if (!run.Update(1)) return 0;
    for (run.L = lo; run.L <= hi; ++run.L) {
      if (!run.Update(2)) return 0;
      if (Greater_(run, a[run.L], a[run.L + 1])) {
        Swap_(a, run.L, run.L + 1);
        exchanged = true;
      }
    }
    if (!exchanged) break;

    exchanged = false;
    // The forward sweep left its largest element at hi + 1, so that pair is settled.
    --hi;
    run.L = lo;
    run.R = hi;
    if (!run.Update(1)) return 0;
    for (run.R = hi; run.R >= lo; --run.R) {
      if (!run.Update(2)) return 0;
      if (Greater_(run, a[run.R], a[run.R + 1])) {
        Swap_(a, run.R, run.R + 1);
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
  run.L = lo;
  run.R = hi;
  return 0;
}
