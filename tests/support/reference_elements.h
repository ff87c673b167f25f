// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/random.h"

// The elements of the orders that draw, made one after another as the draws come, each draw by
// RandomInt's floating-point formula: what a filling must give, however it goes about it. next()
// gives the next 64-bit output.

// Independent values: one draw each. The first count of the n elements.
template <class TNext>
std::vector<int32_t> ReferenceRandom(int32_t n, TNext&& next, int32_t count) {
  std::vector<int32_t> a(static_cast<size_t>(count));
  for (int32_t& value : a)
    value = IntFromOutput(next(), n, 1) - 1;
  return a;
}

// Ascending, each displaced: while a draw of 0..3 is not 0, an addition of n / 100..1 is drawn,
// then a sign from 0..1; clamped to the array. The first count of the n elements.
template <class TNext>
std::vector<int32_t> ReferenceAlmostSorted(int32_t n, TNext&& next, int32_t count) {
  std::vector<int32_t> a(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    int64_t d = 0;
    while (IntFromOutput(next(), 0, 3) != 0)
      d += IntFromOutput(next(), n / 100, 1);
    const int64_t value = IntFromOutput(next(), 0, 1) == 1 ? i + d : i - d;
    a[static_cast<size_t>(i)] = static_cast<int32_t>(std::clamp<int64_t>(value, 0, n - 1));
  }
  return a;
}

template <class TNext>
std::vector<int32_t> ReferenceAlmostSorted(int32_t n, TNext&& next) {
  return ReferenceAlmostSorted(n, next, n);
}
