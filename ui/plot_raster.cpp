// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's raster: built whole by the pass over every element (TPass, below the moves), copying a
// live array on the way, and kept up element by element by the moves.
#include "ui/plot_raster.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <utility>

#include "engine/cores.h"
#include "ui/border_size.h"
#include "ui/lanes.h"
#include "ui/tick.h"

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
  Longest_ = 0;
  if (!Rows_.Tabled()) return;  // no elements

  for (int k = 0; k < Columns(); ++k)
    Longest_ = std::max(Longest_, ColumnFirst(k + 1) - ColumnFirst(k));

  const int reach = Rows_.Reach();
  RowFirst_.resize(static_cast<size_t>(reach) + 2);
  for (int k = 0; k <= reach + 1; ++k)
    RowFirst_[static_cast<size_t>(k)] = static_cast<uint32_t>(Rows_.First(k));
  for (int part = 0; part < MostParts; ++part) {
    // One word more than the rows need: the bit after the last row is never set, which ends the
    // search for the end of a run of marked rows.
    RowBits_[part].assign(static_cast<size_t>(reach) / 64 + 2, 0);
    Seen_[part].assign(RowBits_[part].size() * 64, 0);
  }
}

void TPlotRaster::SetCentre(int cx, int cy) {
  if (cx >= 0 && cx < W_ && cy >= 0 && cy < H_)
    Centres_[static_cast<size_t>(cx) * Words_ + static_cast<size_t>(cy) / 64] |= uint64_t{1}
                                                                                 << (cy % 64);
}

void TPlotRaster::SetCentreOf(int k, int r, bool set) {
  const int cx = BORDERSIZE + Columns_.Sign() * k;
  // Rows count upwards from the bottom border: with H_ 100, a border of 5 and sign 1, row 20 lands
  // at cy 75, bit 11 of word 1.
  const int cy = H_ - BORDERSIZE - Rows_.Sign() * r;
  if (cx < 0 || cx >= W_ || cy < 0 || cy >= H_) return;
  uint64_t& word = Centres_[static_cast<size_t>(cx) * Words_ + static_cast<size_t>(cy) / 64];
  const uint64_t bit = uint64_t{1} << (cy % 64);
  word = set ? word | bit : word & ~bit;
}

void TPlotRaster::PrepareMoves() {
  const size_t counts = Counted_.size() * static_cast<size_t>(Rows_.Reach() + 1);
  // Old contents may stay, since CountsOf zeroes a column's counts before it first uses them.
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
  Moves_ = static_cast<int64_t>(End_ - Begin_) / NTick::ElementsPerMove;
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

namespace {

// The rows set in rowBits around row r (which is set): the first and one past the last of the run.
std::pair<int, int> RunAround(const uint64_t* rowBits, int r) {
  size_t j = static_cast<size_t>(r) / 64;
  uint64_t unmarked = ~rowBits[j] & (~uint64_t{0} << (r % 64));
  while (unmarked == 0)
    unmarked = ~rowBits[++j];
  const int end = static_cast<int>(j * 64) + std::countr_zero(unmarked);
  j = static_cast<size_t>(r) / 64;
  unmarked = ~rowBits[j] & ((uint64_t{1} << (r % 64)) - 1);
  while (unmarked == 0 && j > 0)
    unmarked = ~rowBits[--j];
  const int first = unmarked == 0 ? 0 : static_cast<int>(j * 64) + 64 - std::countl_zero(unmarked);
  return {first, end};
}

// Values checked against the run of marked rows at once.
constexpr int Block = 16;

// The run of marked rows, first .. first + width - 1 (width <= 2^31), for a test of four values
// at once: u = v - first lies outside exactly when u or u + 2^31 - width reaches 2^31, so the sign
// bit of Outside tells.
struct TRunLanes {
  TRunLanes(uint32_t first, uint32_t width)
      : First(TLanes{} + first), Shift(TLanes{} + (0x80000000u - width)) {}
  TLanes Outside(TLanes v) const {
    const TLanes u = v - First;
    return u | (u + Shift);
  }
  TLanes First;
  TLanes Shift;
};

// Whether any of the Block values at v lies outside the run.
bool AnyOutside(const int32_t* v, const TRunLanes& run) {
  TLanes signs{};
  for (int lane = 0; lane < Block; lane += 4)
    signs |= run.Outside(LoadLanes(v + lane));
  return AnySignSet(signs);
}

// Where a pass reads the array: Upto(end) gives the values, up to end at least; SkipInside(i, end,
// run), for i and end Block values apart or a multiple of that, the first block from i on with a
// value outside the run of marked rows, or end when there is none. The snapshot, which nobody
// writes meanwhile: as it stands.
class TSnapshotValues {
 public:
  explicit TSnapshotValues(const int32_t* a) : A_(a) {}
  const int32_t* Upto(int64_t /*end*/) { return A_; }
  int64_t SkipInside(int64_t i, int64_t end, const TRunLanes& run) {
    for (; i < end; i += Block)
      if (::AnyOutside(A_ + i, run)) return i;
    return end;
  }

 private:
  const int32_t* A_;
};

// The run's live array, which the worker may be writing: each element is read once, a whole word,
// and stored into the copy four at a time, from which the pass reads it. A block that the pass
// checks as it is copied is checked in registers before it is stored: read back from memory, the
// values would wait for their stores, and one store for four elements keeps the stores from piling
// up. Blocks whose values all lie within the run are copied and checked in one loop that keeps
// everything in registers, until the first block that needs a look-up: a call per block would
// spill them to the stack (BM_Tick measures the pass against BM_Memcpy).
class TLiveValues {
 public:
  TLiveValues(const TWord* live, int32_t* copy, int64_t begin, int64_t end)
      : Live_(live), Copy_(copy), Copied_(begin), End_(end) {}
  ~TLiveValues() { Upto(End_); }  // whatever the pass left, the copy is whole

  const int32_t* Upto(int64_t end) {
    const TWord* const live = Live_;
    int32_t* const copy = Copy_;
    int64_t i = Copied_;
    for (; i + 4 <= end; i += 4)
      StoreLanes(copy + i, LoadLanes(live + i));
    for (; i < end; ++i)
      copy[i] = live[i].load();
    if (i > Copied_) Copied_ = i;
    return copy;
  }

  int64_t SkipInside(int64_t i, int64_t end, const TRunLanes& run) {
    if (i != Copied_) {
      for (; i < end; i += Block)
        if (::AnyOutside(Upto(i + Block) + i, run)) return i;
      return end;
    }
    // In locals: the compiler takes an atomic load for one that may change the members.
    const TWord* const live = Live_;
    int32_t* const copy = Copy_;
    const TRunLanes lanes = run;
    for (; i < end; i += Block) {
      TLanes signs{};
#pragma GCC unroll 4
      for (int lane = 0; lane < Block; lane += 4) {
        const TLanes v = LoadLanes(live + i + lane);
        StoreLanes(copy + i + lane, v);
        signs |= lanes.Outside(v);
      }
      if (AnySignSet(signs)) {
        Copied_ = i + Block;
        return i;
      }
    }
    Copied_ = end;
    return end;
  }

 private:
  const TWord* Live_;
  int32_t* Copy_;
  int64_t Copied_;  // the elements before this are in the copy
  int64_t End_;
};

}  // namespace

// One part's pass over columns: finds the rows of a column's elements and then its centres.
//
// A row met is set in RowBits (a bit per row of the scale); when the column ends, those bits become
// its centre pixels. Two ways through a span of elements. Skipping: a value within the run of
// marked rows around the row looked up last needs no look-up. In a sorted span that run is the
// next values' row, in a band of values the band, and in a random span, once nearly all rows are
// marked, all of them. Marking: every element's row is looked up and marked, without a branch on
// the values; quicker in a random span while the run is short. A column starts the way the one
// before ended, turns to marking when look-ups come thick, and back to skipping once a span of
// marking marks no new row.
class TPlotRaster::TPass {
 public:
  TPass(TPlotRaster& raster, int part)
      : Raster_(raster),
        RowsLookup_(raster.Rows_.Lookup()),
        RowFirst_(raster.RowFirst_.data()),
        Limit_(static_cast<uint32_t>(raster.N_)),
        RowBits_(raster.RowBits_[part].data()),
        RowBitWords_(raster.RowBits_[part].size()),
        Seen_(raster.Seen_[part].data()),
        Rows_(raster.Rows_.Reach() + 1) {}

  // The elements of columns firstColumn .. endColumn - 1 (as magnitudes), whose values come from
  // values.
  template <class TValues>
  void Columns(TValues& values, int firstColumn, int endColumn) {
    const TPlotRaster& r = Raster_;
    const auto n = static_cast<int64_t>(r.N_);
    bool marking = false;
    for (int k = firstColumn; k < endColumn; ++k) {
      const int64_t begin = r.Columns_.First(k);
      if (begin >= n) break;
      const int64_t end = std::min(r.Columns_.First(k + 1), n);
      const int cx = BORDERSIZE + r.Columns_.Sign() * k;
      if (cx < 0 || cx >= r.W_) {  // only on a canvas under 10 pixels wide
        values.Upto(end);
        continue;
      }
      Column_ = cx;
      RunFirst_ = 0;
      RunWidth_ = 0;
      for (int64_t i = begin; i < end;) {
        const int64_t spanEnd = std::min(end, i + (marking ? NTick::MarkSpan : NTick::SkipSpan));
        marking = marking ? MarkSpan_(values, i, spanEnd) : SkipSpan_(values, i, spanEnd);
        i = spanEnd;
      }
      RowBitsToCentres();
    }
  }

 private:
  // Looks up what lies outside the run of marked rows; whether marking is quicker from here.
  template <class TValues>
  bool SkipSpan_(TValues& values, int64_t i, int64_t end) {
    LookUps_ = 0;
    // The run in locals, which stay in registers: the compiler takes the atomic loads of the
    // values for ones that may change the members.
    uint32_t first = RunFirst_;
    uint32_t width = RunWidth_;
    TRunLanes run(first, width);
    auto skipOrLookUp = [&](int32_t v) {
      if (static_cast<uint32_t>(v) - first < width) return;
      LookUp(v);
      first = RunFirst_;
      width = RunWidth_;
      run = TRunLanes(first, width);
    };
    const int64_t blocksEnd = i + (end - i) / Block * Block;
    while ((i = values.SkipInside(i, blocksEnd, run)) < blocksEnd) {
      const int32_t* v = values.Upto(i + Block) + i;
      for (int j = 0; j < Block; ++j)
        skipOrLookUp(v[j]);
      i += Block;
    }
    for (; i < end; ++i)
      skipOrLookUp(values.Upto(i + 1)[i]);
    return LookUps_ > NTick::SkipSpan / 2;
  }

  // Marks the row of every element; whether to go on marking (some row was new).
  template <class TValues>
  bool MarkSpan_(TValues& values, int64_t i, int64_t end) {
    const int32_t* v = values.Upto(end);
    const int before = MarkedRows();
    // In locals: a byte's store may alias any member, which the loop would otherwise load anew
    // for every element.
    uint8_t* const seen = Seen_;
    const TScale::TLookup rows = RowsLookup_;
    const uint32_t limit = Limit_;
    uint32_t row = 0;
    for (; i < end; ++i) {
      const auto u = static_cast<uint32_t>(v[i]);
      if (u >= limit) [[unlikely]] {
        SetCentreOf(v[i]);
        continue;
      }
      row = static_cast<uint32_t>(rows.MagnitudeOf(u));
      seen[row] = 1;
    }
    SeenToRowBits();
    const int marked = MarkedRows();
    if (marked != before && marked < Rows_) return true;
    if (marked > 0) TakeRunAround(row);
    return false;
  }

  void LookUp(int32_t v) {
    ++LookUps_;
    const auto u = static_cast<uint32_t>(v);
    if (u >= Limit_) [[unlikely]] {
      SetCentreOf(v);
      return;
    }
    const uint32_t row = RowOf(u);
    RowBits_[row / 64] |= uint64_t{1} << (row % 64);
    Seen_[row] = 1;
    TakeRunAround(row);
  }

  // The row (of the scale) of a value 0 .. n - 1.
  uint32_t RowOf(uint32_t u) const { return static_cast<uint32_t>(RowsLookup_.MagnitudeOf(u)); }

  // Takes the run of marked rows around row as the one that needs no look-up.
  void TakeRunAround(uint32_t row) {
    const auto [first, past] = RunAround(RowBits_, static_cast<int>(row));
    RunFirst_ = RowFirst_[first];
    RunWidth_ = RowFirst_[past] - RunFirst_;
  }

  // The rows seen by a byte each, as row bits: a byte store per element marks quicker than setting
  // a bit in a word that the next element may need too, which would wait for the store before.
  void SeenToRowBits() {
    for (size_t w = 0; w + 1 < RowBitWords_; ++w) {
      uint64_t word = 0;
      for (int b = 0; b < 64; b += 8) {
        uint64_t bytes;  // eight bytes of 0 or 1: the multiplication gathers their low bits
        std::memcpy(&bytes, Seen_ + w * 64 + static_cast<size_t>(b), sizeof bytes);
        word |= (bytes * 0x0102040810204080u >> 56) << b;
      }
      RowBits_[w] = word;
    }
  }

  int MarkedRows() const {
    int count = 0;
    for (size_t w = 0; w < RowBitWords_; ++w)
      count += std::popcount(RowBits_[w]);
    return count;
  }

  // The marked rows' centres; the row bits are cleared for the next column.
  void RowBitsToCentres() {
    const int sign = Raster_.Rows_.Sign();
    for (size_t w = 0; w < RowBitWords_; ++w) {
      for (uint64_t word = RowBits_[w]; word != 0; word &= word - 1)
        SetCentre(Raster_.H_ - BORDERSIZE -
                  sign * (static_cast<int>(w * 64) + std::countr_zero(word)));
      RowBits_[w] = 0;
    }
    std::memset(Seen_, 0, RowBitWords_ * 64);
  }

  // A value outside 0 .. n - 1, which no run makes: by the formula.
  void SetCentreOf(int32_t v) { SetCentre(Raster_.H_ - BORDERSIZE - Raster_.Rows_.Exact(v)); }

  void SetCentre(int cy) { Raster_.SetCentre(Column_, cy); }

  TPlotRaster& Raster_;
  const TScale::TLookup RowsLookup_;
  const uint32_t* const RowFirst_;
  const uint32_t Limit_;  // values 0 .. n - 1 lie within the table
  uint64_t* const RowBits_;
  const size_t RowBitWords_;
  uint8_t* const Seen_;  // a byte per row, 64 per word of row bits
  const int Rows_;       // of the scale: once all are marked, none is new
  int Column_ = 0;
  uint32_t RunFirst_ = 0;  // the first value of the run of marked rows around the last look-up
  uint32_t RunWidth_ = 0;  // and the number of values it spans
  int LookUps_ = 0;
};

template <class TMakeValues>
void TPlotRaster::Scan(TMakeValues makeValues) {
  if (N_ == 0) return;
  const int columns = Columns();
  const auto n = static_cast<int64_t>(N_);
  auto elementOf = [&](int column) { return std::min(Columns_.First(column), n); };
  if (N_ < NTick::HelpedPassElements) {
    auto values = makeValues(0, elementOf(columns));
    TPass(*this, 0).Columns(values, 0, columns);
  } else {
    // Several cores, by batches of columns.
    auto batch = [&](int which, int b) {
      const int first = static_cast<int>(int64_t{columns} * b / NTick::PassBatches);
      const int end = static_cast<int>(int64_t{columns} * (b + 1) / NTick::PassBatches);
      auto values = makeValues(elementOf(first), elementOf(end));
      TPass(*this, which).Columns(values, first, end);
    };
    RunBatchesOnCores(NTick::PassBatches, batch, N_ >= NTick::LentElements);
  }
  // The table's columns hold every position, so the copy is whole: n - 1 rounded to a float is off
  // by less than a 2^-23 part, so position n - 1 lies less than a pixel beyond the last column on
  // any canvas narrower than 2^23 pixels, and truncates into it.
  assert(elementOf(columns) == n);
}

template <class TValues>
void TPlotRaster::ColumnAnew(TValues& values, int k, int part) {
  Counted_[static_cast<size_t>(k)] = 0;
  const int cx = BORDERSIZE + Columns_.Sign() * k;
  if (cx >= 0 && cx < W_)
    std::fill_n(Centres_.data() + static_cast<size_t>(cx) * Words_, Words_, 0);
  TPass(*this, part).Columns(values, k, k + 1);
}

void TPlotRaster::Repass(const int32_t* a, int k, int part) {
  TSnapshotValues values(a);
  ColumnAnew(values, k, part);
}

void TPlotRaster::PassColumn(const TWord* live, int32_t* copy, int k, int part) {
  const auto n = static_cast<int64_t>(N_);
  TLiveValues values(live, copy, std::min(Columns_.First(k), n),
                     std::min(Columns_.First(k + 1), n));
  ColumnAnew(values, k, part);
}

void TPlotRaster::Build(const TWord* live, int32_t* copy, size_t n, int w, int h) {
  Prepare(n, w, h);
  Scan([=](int64_t begin, int64_t end) { return TLiveValues(live, copy, begin, end); });
  Built_ = true;
}

void TPlotRaster::Build(const int32_t* a, size_t n, int w, int h) {
  Prepare(n, w, h);
  Scan([=](int64_t, int64_t) { return TSnapshotValues(a); });
  Built_ = true;
}
