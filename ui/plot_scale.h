// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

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
  // The magnitude of a value below First(Reach() + 1), by its bucket (tabled scales), where a
  // bucket holds 2^Shift values. A loop over many values holds the look-up in a local: with the
  // table's place in registers rather than loaded again at every value, as it would be where a
  // store in the loop might be one to the scale (a count's).
  struct TLookup {
    const TBucket* Buckets;
    int Shift;
    int MagnitudeOf(uint32_t u) const {
      const TBucket& bucket = Buckets[u >> Shift];
      return bucket.K + (u >= bucket.Next ? 1 : 0);
    }
  };
  TLookup Lookup() const { return {Buckets_.data(), Shift_}; }
  int MagnitudeOf(uint32_t u) const { return Lookup().MagnitudeOf(u); }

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
