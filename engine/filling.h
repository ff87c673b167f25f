// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "engine/int_array.h"
#include "engine/orders.h"

// Told how many of the leading elements are made, now and then while an array is filled (every
// FillChunk elements, or at each FillChunk the other core makes); returns false to stop the
// filling.
using TFillProgress = std::function<bool(int32_t made)>;
inline constexpr int32_t FillChunk = 1 << 16;

// The n elements in the given order, drawn from the random service as it is seeded.
TIntArray MakeElements(int32_t n, EOrders order);

// Fills a with its elements in the given order, as MakeElements does; false when progress stopped
// it (the random service has then made the draws of the leading elements made on the calling
// thread). On the thread that creates runs. From TwoCoresFrom elements on, on both cores
// (RunOnTwoCores): this thread makes the elements from the first on and tells progress; the helper
// first goes past the draws of the first ones (finding where an almost sorted element's draws end
// costs a fraction of making it) and then makes the rest, unless this thread has got there before
// it. Either way the elements and the draws are those of one thread making them in order.
bool FillElements(TIntArray& a, EOrders order, const TFillProgress& progress);

inline constexpr int32_t TwoCoresFrom = 8 * FillChunk;  // half a million

// The same, this thread making the given share of the elements (rounded to whole chunks) before
// the helper's part, for the benchmark that finds the shares; and the share each order has.
bool FillElements(TIntArray& a, EOrders order, const TFillProgress& progress, double share);
double FirstShare(EOrders order);
