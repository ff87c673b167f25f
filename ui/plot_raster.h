// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/shared_words.h"

// trunc(v / d * extent) in double precision, as the plot computes positions and values, for
// v = 0, 1, 2, ...; with a table instead of a division per value. The table holds the magnitude
// |result|, which never falls as v grows (a negative extent, on a canvas under 10 pixels, mirrors
// a positive one exactly); the exact formula, evaluated once per pixel for the first value that
// reaches it, gives the boundaries, and values are looked up in buckets narrower than any pixel's
// range of values, so that each bucket holds at most one boundary.
class TScale {
 public:
  // Eight bytes, so that a bucket is one scaled load away.
  struct TBucket {
    int32_t K;      // the magnitude for the bucket's first value
    uint32_t Next;  // the first value whose magnitude is K + 1 (at most 2^31)
  };

  // Makes the table for d and extent, unless it has it already. Without a table (d <= 0: no
  // elements) every value is computed by the formula.
  void Reset(double d, int extent);

  bool Tabled() const { return !Buckets_.empty(); }
  int Reach() const { return Reach_; }               // |extent|
  int Sign() const { return Extent_ < 0 ? -1 : 1; }  // result = Sign() * magnitude
  // The smallest value whose magnitude is k or more (tabled scales, k = 0 .. Reach() + 1); values
  // beyond the last bucket are not tabled.
  int64_t First(int k) const { return First_[static_cast<size_t>(k)]; }
  const TBucket* Buckets() const { return Buckets_.data(); }
  int Shift() const { return Shift_; }  // a bucket holds 2^Shift() values

  // trunc(v / d * extent); values so far outside the array's range that the result would not fit
  // come out as +-2^30 pixels, as far off every canvas.
  int32_t Exact(int64_t v) const {
    const double pixels = static_cast<double>(v) / D_ * Extent_;
    return static_cast<int32_t>(std::clamp(pixels, -Far, Far));
  }
  static constexpr double Far = 1 << 30;

 private:
  bool Made_ = false;  // the table is whole, for D_ and Extent_
  double D_ = 0;
  int Extent_ = 0;
  int Reach_ = 0;
  std::vector<int64_t> First_;
  int Shift_ = 0;
  std::vector<TBucket> Buckets_;
};

// The divisor of the plot's scales: n - 1 as a single-precision float, and 1 for a single
// element, which therefore stands at position 0.
double ScaleDivisor(size_t n);

// The plot of one array on one w x h canvas, as centre pixels: element i has its centre at
// (5 + x, h - 5 - y), x and y its position and value scaled to the canvas less a border of 5;
// centres outside the canvas are left out. A paint draws a 3 x 3 square around every centre.
//
// Made in one pass over the array, which can copy the array on the way: a tick copies the run's
// live array into the window's snapshot and finds the centres at once, reading each element once,
// on both cores for large arrays.
class TPlotRaster {
 public:
  // From the run's live array, copying it into copy (n elements) on the way.
  void Build(const TWord* live, int32_t* copy, size_t n, int w, int h);
  // From an array nobody writes meanwhile (the snapshot, when the canvas size has changed).
  void Build(const int32_t* a, size_t n, int w, int h);

  bool Matches(size_t n, int w, int h) const { return Built_ && n == N_ && w == W_ && h == H_; }
  int W() const { return W_; }
  int H() const { return H_; }
  // The centres in column cx (0 <= cx < W()): bit cy % 64 of word cy / 64 for row cy.
  std::span<const uint64_t> Column(int cx) const {
    return {Centres_.data() + static_cast<size_t>(cx) * Words_, Words_};
  }
  size_t Words() const { return Words_; }

 private:
  class TPass;

  void Prepare(size_t n, int w, int h);
  // The pass over all elements, with values made by makeValues(begin, end) for the elements
  // begin .. end - 1.
  template <class TMakeValues>
  void Scan(TMakeValues makeValues);
  // Sets the centre (cx, cy), if it lies on the canvas.
  void SetCentre(int cx, int cy);

  bool Built_ = false;
  size_t N_ = 0;
  int W_ = 0;
  int H_ = 0;
  size_t Words_ = 1;
  TScale Columns_;
  TScale Rows_;
  std::vector<uint64_t> Centres_;  // a bit per pixel: W_ columns of Words_ words, row cy at bit cy
  // For the pass: the rows' boundaries First(k) as 32-bit values, and per part the rows marked
  // in the column at hand, a bit each.
  std::vector<uint32_t> RowFirst_;
  std::vector<uint64_t> Marks_[2];
  std::vector<uint8_t> Seen_[2];
};
