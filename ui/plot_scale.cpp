// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot_scale.h"

#include <cstdlib>

namespace {

// Every value of an array is a 32-bit integer: the tables need not reach further.
constexpr int64_t Cap = int64_t{1} << 31;

}  // namespace

double ScaleDivisor(size_t n) {
  return n == 1 ? 1.0 : static_cast<double>(static_cast<float>(static_cast<int64_t>(n) - 1));
}

void TScale::Reset(double d, int extent) {
  if (Made_ && d == D_ && extent == Extent_) return;  // the same table again
  Made_ = false;  // until the table is whole: an allocation below may fail
  D_ = d;
  Extent_ = extent;
  Reach_ = std::abs(extent);
  First_.clear();
  Buckets_.clear();
  Shift_ = 0;
  if (!(d > 0)) {  // no elements: every value goes the exact way
    Made_ = true;
    return;
  }
  auto magnitude = [this](int64_t v) { return std::abs(Exact(v)); };
  First_.resize(static_cast<size_t>(Reach_) + 2);
  for (int k = 1; k <= Reach_ + 1; ++k) {
    if (Reach_ == 0) {
      First_[static_cast<size_t>(k)] = Cap;  // every value gives 0
      continue;
    }
    // The smallest v >= 0 with magnitude(v) >= k, from an estimate a step or two away.
    auto v = std::min(static_cast<int64_t>(k * d / Reach_), Cap);
    while (v > 0 && magnitude(v - 1) >= k)
      --v;
    while (v < Cap && magnitude(v) < k)
      ++v;
    First_[static_cast<size_t>(k)] = v;
  }
  // Buckets no wider than the narrowest pixel hold at most one boundary each.
  int64_t narrowest = First_.back();
  for (int k = 1; k <= Reach_; ++k)
    narrowest = std::min(narrowest, First_[k + 1] - First_[k]);
  while ((int64_t{2} << Shift_) <= narrowest)
    ++Shift_;
  Buckets_.resize(static_cast<size_t>((First_.back() - 1) >> Shift_) + 1);
  int k = 0;
  for (size_t b = 0; b < Buckets_.size(); ++b) {
    const int64_t first = static_cast<int64_t>(b) << Shift_;
    while (first >= First_[k + 1])
      ++k;
    Buckets_[b] = {k, static_cast<uint32_t>(First_[k + 1])};
  }
  Made_ = true;
}
