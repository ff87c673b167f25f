// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/int_array.h"
#include "engine/sorting.h"

// Fills a with its elements in the given order, as TSorting::FillElements does. From
// TwoCoresFrom elements on, on both cores (RunOnTwoCores): this thread makes the elements from
// the first on and tells progress; the helper first goes past the draws of the first ones
// (finding where an almost sorted element's draws end costs a fraction of making it) and then
// makes the rest, unless this thread has got there before it. Either way the elements and the
// draws are those of one thread making them in order.
bool FillInOrder(TIntArray& a, EOrders order, const TSorting::TFillProgress& progress);

inline constexpr int32_t TwoCoresFrom = 8 * TSorting::FillChunk;  // half a million

// The same, this thread making the given share of the elements (rounded to whole chunks) before
// the helper's part, for the benchmark that finds the shares; and the share each order has.
bool FillInOrder(TIntArray& a, EOrders order, const TSorting::TFillProgress& progress,
                 double share);
double FirstShare(EOrders order);
