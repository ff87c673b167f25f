// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot_raster.h"

#include <algorithm>
#include <cstring>

#include "ui/border_size.h"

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

bool TPlotRaster::Pixel(int k, int r, int& cx, int& cy) const {
  cx = BORDERSIZE + Columns_.Sign() * k;
  cy = H_ - BORDERSIZE - Rows_.Sign() * r;
  return cx >= 0 && cx < W_ && cy >= 0 && cy < H_;
}

void TPlotRaster::PrepareMoves() {
  const size_t counts = Counted_.size() * static_cast<size_t>(Rows_.Reach() + 1);
  if (Counts_.size() != counts) Counts_.resize(counts);
}

uint32_t* TPlotRaster::CountsOf(const int32_t* a, int k) {
  const size_t rows = static_cast<size_t>(Rows_.Reach() + 1);
  uint32_t* const counts = Counts_.data() + static_cast<size_t>(k) * rows;
  if (Counted_[static_cast<size_t>(k)] != 0) return counts;
  std::fill_n(counts, rows, 0);
  const auto n = static_cast<int64_t>(N_);
  const int64_t end = std::min(Columns_.First(k + 1), n);
  for (int64_t i = Columns_.First(k); i < end; ++i) {
    const auto u = static_cast<uint32_t>(a[i]);
    if (u >= N_) return nullptr;
    ++counts[Rows_.MagnitudeOf(u)];
  }
  Counted_[static_cast<size_t>(k)] = 1;
  return counts;
}

bool TPlotRaster::Move(const int32_t* a, size_t i, int32_t from, int32_t to) {
  const auto u = static_cast<uint32_t>(from);
  const auto v = static_cast<uint32_t>(to);
  if (u >= N_ || v >= N_) return false;
  const int r = Rows_.MagnitudeOf(u);
  const int s = Rows_.MagnitudeOf(v);
  if (r == s) return true;
  const int k = Columns_.MagnitudeOf(static_cast<uint32_t>(i));
  uint32_t* const counts = CountsOf(a, k);
  if (counts == nullptr) return false;
  int cx = 0;
  int cy = 0;
  if (--counts[r] == 0 && Pixel(k, r, cx, cy)) {
    Centres_[static_cast<size_t>(cx) * Words_ + static_cast<size_t>(cy) / 64] &=
        ~(uint64_t{1} << (cy % 64));
  }
  if (counts[s]++ == 0 && Pixel(k, s, cx, cy)) SetCentre(cx, cy);
  return true;
}
