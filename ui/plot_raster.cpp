// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot_raster.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <utility>

#include "ui/two_cores.h"

namespace {

// Every value of an array is a 32-bit integer: the tables need not reach further.
constexpr int64_t Cap = int64_t{1} << 31;

// Below this many elements one core is quicker than waking the helper.
constexpr size_t TwoCoreElements = size_t{1} << 18;

inline int32_t Load(const TWord& word) {
  return word.load();
}
inline int32_t Load(int32_t value) {
  return value;
}

}  // namespace

double ScaleDivisor(size_t n) {
  return n == 1 ? 1.0 : static_cast<double>(static_cast<float>(static_cast<int64_t>(n) - 1));
}

void TScale::Reset(double d, int extent) {
  if (d == D_ && extent == Extent_) return;  // the same table again
  D_ = d;
  Extent_ = extent;
  Reach_ = std::abs(extent);
  First_.clear();
  Buckets_.clear();
  Shift_ = 0;
  if (!(d > 0)) return;  // no elements: every value goes the exact way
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
}

int32_t TScale::operator()(int64_t v) const {
  if (v >= 0 && static_cast<uint64_t>(v >> Shift_) < Buckets_.size()) {
    const TBucket& bucket = Buckets_[static_cast<size_t>(v >> Shift_)];
    return Sign() * (bucket.K + (static_cast<uint64_t>(v) >= bucket.Next ? 1 : 0));
  }
  return Exact(v);
}

void TPlotRaster::Prepare(size_t n, int w, int h) {
  Built_ = true;
  N_ = n;
  W_ = std::max(w, 0);
  H_ = std::max(h, 0);
  Words_ = static_cast<size_t>(H_) / 64 + 1;
  Bits_.assign(static_cast<size_t>(W_) * Words_, 0);
  const double d = ScaleDivisor(n);
  Columns_.Reset(d, W_ - 2 * BORDERSIZE);
  Rows_.Reset(d, H_ - 2 * BORDERSIZE);
  if (!Rows_.Tabled()) return;  // no elements

  const int reach = Rows_.Reach();
  RowFirst_.resize(static_cast<size_t>(reach) + 2);
  for (int k = 0; k <= reach + 1; ++k)
    RowFirst_[static_cast<size_t>(k)] = static_cast<uint32_t>(Rows_.First(k));
  for (int part = 0; part < 2; ++part) {
    // One word more than the rows need: the bit after the last row is never set, which ends the
    // search for the end of a run of marked rows.
    Marks_[part].assign(static_cast<size_t>(reach) / 64 + 2, 0);
  }
}

namespace {

// The marked rows around row r (which is marked): the first and one past the last of the run.
std::pair<int, int> RunAround(const uint64_t* marks, int r) {
  size_t j = static_cast<size_t>(r) / 64;
  uint64_t unmarked = ~marks[j] & (~uint64_t{0} << (r % 64));
  while (unmarked == 0)
    unmarked = ~marks[++j];
  const int end = static_cast<int>(j * 64) + std::countr_zero(unmarked);
  j = static_cast<size_t>(r) / 64;
  unmarked = ~marks[j] & ((uint64_t{1} << (r % 64)) - 1);
  while (unmarked == 0 && j > 0)
    unmarked = ~marks[--j];
  const int first = unmarked == 0 ? 0 : static_cast<int>(j * 64) + 64 - std::countl_zero(unmarked);
  return {first, end};
}

}  // namespace

// The columns firstColumn .. endColumn - 1 (as magnitudes) and their elements. Each part has
// columns, and so words of Bits_, of its own.
template <class TSource, bool Copy>
void TPlotRaster::Scan(const TSource* a, int32_t* copy, int part, int firstColumn, int endColumn) {
  const auto n = static_cast<int64_t>(N_);
  const TScale::TBucket* const buckets = Rows_.Buckets();
  const int shift = Rows_.Shift();
  const uint32_t* const rowFirst = RowFirst_.data();
  // Values 0 .. n - 1 lie within the table, which reaches the first value beyond the canvas.
  const auto limit = static_cast<uint32_t>(N_);
  uint64_t* const marks = Marks_[part].data();
  const size_t markWords = Marks_[part].size();
  constexpr int Block = 8;  // elements with one branch for all when they lie within the run
  constexpr int64_t SkipStretch = 256;
  constexpr int64_t MarkStretch = 1024;
  bool marking = false;  // the way the last column ended: neighbouring columns look alike
  for (int k = firstColumn; k < endColumn; ++k) {
    const int64_t begin = Columns_.First(k);
    if (begin >= n) break;
    const int64_t end = std::min(Columns_.First(k + 1), n);
    const int cx = BORDERSIZE + Columns_.Sign() * k;
    if (cx < 0 || cx >= W_) {  // only on a canvas under 10 pixels wide
      if constexpr (Copy) {
        for (int64_t i = begin; i < end; ++i)
          copy[i] = Load(a[i]);
      }
      continue;
    }
    uint64_t* const bits = Bits_.data() + static_cast<size_t>(cx) * Words_;
    // A row met is marked by a bit per row of the scale; the marks become the column's centres
    // when the column ends.
    //
    // Two ways through the elements. Skipping: a value within the run of marked rows around the
    // row looked up last needs no look-up. In a sorted stretch that run is the next values' row,
    // in a band of values the band, and in a random stretch, once nearly all rows are marked, all
    // of them. Marking: every element's row is looked up and marked, without a branch on the
    // values; quicker in a random stretch while the run is short. A column starts the way the one
    // before ended, turns to marking when look-ups come thick, and back to skipping once a stretch
    // of marking marks no new row.
    uint32_t known = 0;
    uint32_t knownSpan = 0;
    int lookUps = 0;
    auto exact = [&](int32_t v) {  // a value outside 0 .. n - 1, which no run makes
      const int cy = H_ - BORDERSIZE - Rows_.Exact(v);
      if (cy >= 0 && cy < H_) bits[cy / 64] |= uint64_t{1} << (cy % 64);
    };
    auto rowOf = [&](uint32_t u) {
      const TScale::TBucket& bucket = buckets[u >> shift];
      return static_cast<uint32_t>(bucket.K) + (u >= bucket.Next ? 1u : 0u);
    };
    auto runAround = [&](uint32_t r) {
      const auto [first, past] = RunAround(marks, static_cast<int>(r));
      known = rowFirst[first];
      knownSpan = rowFirst[past] - known;
    };
    auto lookUp = [&](int32_t v) {
      ++lookUps;
      const auto u = static_cast<uint32_t>(v);
      if (u >= limit) [[unlikely]] {
        exact(v);
        return;
      }
      const uint32_t r = rowOf(u);
      marks[r / 64] |= uint64_t{1} << (r % 64);
      runAround(r);
    };
    auto markedRows = [&] {
      int count = 0;
      for (size_t w = 0; w < markWords; ++w)
        count += std::popcount(marks[w]);
      return count;
    };
    int64_t i = begin;
    while (i < end) {
      if (!marking) {
        const int64_t stretchEnd = std::min(end, i + SkipStretch);
        lookUps = 0;
        for (; i + Block <= stretchEnd; i += Block) {
          int32_t v[Block];
          uint32_t outside = 0;
          const uint32_t from = known;  // in registers: the lambdas' copies have addresses
          const uint32_t span = knownSpan;
#pragma GCC unroll 8
          for (int j = 0; j < Block; ++j) {
            v[j] = Load(a[i + j]);
            if constexpr (Copy) copy[i + j] = v[j];
            outside |= static_cast<uint32_t>(static_cast<uint32_t>(v[j]) - from >= span);
          }
          if (outside == 0) [[likely]]
            continue;
          for (int j = 0; j < Block; ++j) {
            if (static_cast<uint32_t>(v[j]) - known >= knownSpan) lookUp(v[j]);
          }
        }
        for (; i < stretchEnd; ++i) {
          const int32_t v = Load(a[i]);
          if constexpr (Copy) copy[i] = v;
          if (static_cast<uint32_t>(v) - known >= knownSpan) lookUp(v);
        }
        marking = lookUps > SkipStretch / 2;
      } else {
        const int64_t stretchEnd = std::min(end, i + MarkStretch);
        const int before = markedRows();
        uint32_t lastRow = 0;
        for (; i < stretchEnd; ++i) {
          const int32_t v = Load(a[i]);
          if constexpr (Copy) copy[i] = v;
          const auto u = static_cast<uint32_t>(v);
          if (u >= limit) [[unlikely]] {
            exact(v);
            continue;
          }
          lastRow = rowOf(u);
          marks[lastRow / 64] |= uint64_t{1} << (lastRow % 64);
        }
        if (markedRows() == before) {
          marking = false;
          if (before > 0) runAround(lastRow);
        }
      }
    }
    // The marked rows' centres.
    for (size_t w = 0; w < markWords; ++w) {
      for (uint64_t word = marks[w]; word != 0; word &= word - 1) {
        const int r = static_cast<int>(w * 64) + std::countr_zero(word);
        const int cy = H_ - BORDERSIZE - Rows_.Sign() * r;
        if (cy >= 0 && cy < H_) bits[cy / 64] |= uint64_t{1} << (cy % 64);
      }
      marks[w] = 0;
    }
  }
}

template <class TSource, bool Copy>
void TPlotRaster::ScanAll(const TSource* a, int32_t* copy) {
  if (N_ == 0) return;
  const int columns = Columns_.Reach() + 1;  // magnitudes 0 .. Reach
  if (N_ < TwoCoreElements) {
    Scan<TSource, Copy>(a, copy, 0, 0, columns);
  } else {
    // Split at the column that holds the middle element.
    int middle = 0;
    while (middle < columns && Columns_.First(middle) < static_cast<int64_t>(N_ / 2))
      ++middle;
    auto halves = [&](int part) {
      if (part == 0) {
        Scan<TSource, Copy>(a, copy, 0, 0, middle);
      } else {
        Scan<TSource, Copy>(a, copy, 1, middle, columns);
      }
    };
    RunOnTwoCores(halves);
  }
  // Positions beyond the last column of the table: none while the canvas is narrower than 2^23
  // pixels, since n - 1 rounded to a float is off by less than a 2^-23 part. Exact all the same.
  for (auto i = static_cast<size_t>(std::min<int64_t>(Columns_.First(columns), Cap)); i < N_; ++i) {
    const int32_t v = Load(a[i]);
    if constexpr (Copy) copy[i] = v;
    const int cx = BORDERSIZE + Columns_.Exact(static_cast<int64_t>(i));
    const int cy = H_ - BORDERSIZE - Rows_.Exact(v);
    if (cx >= 0 && cx < W_ && cy >= 0 && cy < H_)
      Bits_[static_cast<size_t>(cx) * Words_ + static_cast<size_t>(cy) / 64] |= uint64_t{1}
                                                                                << (cy % 64);
  }
}

void TPlotRaster::Build(const TWord* live, int32_t* copy, size_t n, int w, int h) {
  Prepare(n, w, h);
  ScanAll<TWord, true>(live, copy);
}

void TPlotRaster::Build(const int32_t* a, size_t n, int w, int h) {
  Prepare(n, w, h);
  ScanAll<int32_t, false>(a, nullptr);
}
