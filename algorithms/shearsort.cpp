// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/shearsort.h"

#include <bit>
#include <cmath>

// Sorts the array as a grid: Grid picks its shape, Run orders the sweeps, and Oet does the
// exchanging within one row (stride 1) or one column (stride cols). For n = 12 the grid is 3 by 4
// with 2 phases; for n = 7 it falls back to a single row. A stop in Oet is passed up as 0 and ends
// Run.
TShearsort::TGrid TShearsort::Grid(int32_t n) {
  auto rows = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
  while (rows > 1 && n % rows != 0)
    --rows;
  return {rows, n / rows, static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(rows)))};
}

uint8_t TShearsort::Oet(TSorting& run, int32_t from, int32_t to, int32_t stride,
                        uint8_t ascending) {
  TIntArray& a = run.A;
  for (int32_t i = from; i <= to - stride; i += 2 * stride) {
    if (!run.Update(2)) return 0;
    const bool greater = Greater_(run, a[i], a[i + stride]);
    // Equal elements also count as not greater, so a descending sweep exchanges them, which leaves
    // the values unchanged.
    if (greater == (ascending != 0)) Swap_(a, i, i + stride);
  }
  return 1;
}

int32_t TShearsort::Run(TSorting& run) {
  const auto n = static_cast<int32_t>(run.A.size());
  if (n == 0) return 0;  // no grid, nothing to sort
  const TGrid grid = Grid(n);
  const int32_t rows = grid.Rows;
  const int32_t cols = grid.Cols;
  for (int32_t phase = 0; phase < grid.Phases; ++phase) {
    if (!run.Update(1)) return 0;
    for (int32_t k = 1; k <= cols; ++k) {
      if (!run.Update(1)) return 0;
      for (int32_t row = 0; row < rows; ++row) {
        const int32_t s = row * cols;
        // Odd k pairs columns 1-2, 3-4 and so on, even k pairs 0-1, 2-3; the bound keeps each pair
        // within its row.
        if (!Oet(run, s + k % 2, s + cols - 1, 1, row % 2 == 0)) return 0;
      }
    }
    for (int32_t k = 1; k <= rows; ++k) {
      if (!run.Update(1)) return 0;
      for (int32_t j = 0; j < cols; ++j) {
        if (!Oet(run, j + (k % 2) * cols, n - cols + j, cols, 1)) return 0;
      }
    }
  }
  for (int32_t k = 1; k <= cols; ++k) {
    if (!run.Update(1)) return 0;
    for (int32_t row = 0; row < rows; ++row) {
      const int32_t s = row * cols;
      if (!Oet(run, s + k % 2, s + cols - 1, 1, 1)) return 0;
    }
  }
  return 0;
}
