// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot_raster.h"

#include <algorithm>
#include <cstring>

#include "ui/border_size.h"

namespace {

// A column with more moves than one in this many of its elements is passed over anew.
constexpr int64_t ElementsPerMove = 32;

}  // namespace

void TPlotRaster::Prepare(size_t n, int w, int h) {
  Built_ = false;  // until the raster is whole: an allocation below may fail
  N_ = n;
  W_ = std::max(w, 0);
  H_ = std::max(h, 0);
  Words_ = static_cast<size_t>(H_) / 64 + 1;
  Centres_.assign(static_cast<size_t>(W_) * Words_, 0);
  const double d = ScaleDivisor(n);
  Columns_.Reset(d, W_ - 2 * BORDERSIZE);
  Rows_.Reset(d, H_ - 2 * BORDERSIZE);
  Counted_.assign(static_cast<size_t>(Columns_.Reach()) + 1, 0);  // counted anew as they move
  if (!Rows_.Tabled()) return;                                    // no elements

  const int reach = Rows_.Reach();
  RowFirst_.resize(static_cast<size_t>(reach) + 2);
  for (int k = 0; k <= reach + 1; ++k)
    RowFirst_[static_cast<size_t>(k)] = static_cast<uint32_t>(Rows_.First(k));
  for (int part = 0; part < 2; ++part) {
    // One word more than the rows need: the bit after the last row is never set, which ends the
    // search for the end of a run of marked rows.
    Marks_[part].assign(static_cast<size_t>(reach) / 64 + 2, 0);
    Seen_[part].assign(Marks_[part].size() * 64, 0);
  }
}

void TPlotRaster::SetCentre(int cx, int cy) {
  if (cx >= 0 && cx < W_ && cy >= 0 && cy < H_)
    Centres_[static_cast<size_t>(cx) * Words_ + static_cast<size_t>(cy) / 64] |= uint64_t{1}
                                                                                 << (cy % 64);
}

void TPlotRaster::SetCentreOf(int k, int r, bool set) {
  const int cx = BORDERSIZE + Columns_.Sign() * k;
  const int cy = H_ - BORDERSIZE - Rows_.Sign() * r;
  if (cx < 0 || cx >= W_ || cy < 0 || cy >= H_) return;
  uint64_t& word = Centres_[static_cast<size_t>(cx) * Words_ + static_cast<size_t>(cy) / 64];
  const uint64_t bit = uint64_t{1} << (cy % 64);
  word = set ? word | bit : word & ~bit;
}

void TPlotRaster::PrepareMoves() {
  const size_t counts = Counted_.size() * static_cast<size_t>(Rows_.Reach() + 1);
  if (Counts_.size() != counts) Counts_.resize(counts);
}

bool TPlotRaster::TMoves::Enter(const int32_t* a, size_t i) {
  Finish(a);
  const int k = Raster_.Columns_.MagnitudeOf(static_cast<uint32_t>(i));
  uint32_t* const counts = Raster_.CountsOf(a, k);
  if (counts == nullptr) return false;
  K_ = k;
  Counts_ = counts;
  Begin_ = static_cast<size_t>(Raster_.Columns_.First(k));
  End_ = static_cast<size_t>(Raster_.Columns_.First(k + 1));
  // A move costs a few look-ups in tables; the pass reads most elements without one.
  Moves_ = static_cast<int64_t>(End_ - Begin_) / ElementsPerMove;
  return true;
}

void TPlotRaster::TMoves::Finish(const int32_t* a) {
  if (!Repass_) return;
  Repass_ = false;
  Raster_.Repass(a, K_, Part_);
}

uint32_t* TPlotRaster::CountsOf(const int32_t* a, int k) {
  const size_t rows = static_cast<size_t>(Rows_.Reach() + 1);
  uint32_t* const counts = Counts_.data() + static_cast<size_t>(k) * rows;
  if (Counted_[static_cast<size_t>(k)] != 0) return counts;
  std::fill_n(counts, rows, 0);
  const auto n = static_cast<int64_t>(N_);
  const int64_t end = std::min(Columns_.First(k + 1), n);
  const TScale::TLookup row = Rows_.Lookup();
  const auto limit = static_cast<uint32_t>(N_);
  for (int64_t i = Columns_.First(k); i < end; ++i) {
    const auto u = static_cast<uint32_t>(a[i]);
    if (u >= limit) return nullptr;
    ++counts[row.MagnitudeOf(u)];
  }
  Counted_[static_cast<size_t>(k)] = 1;
  return counts;
}
