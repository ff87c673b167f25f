// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/cores.h"
#include "engine/shared_words.h"
#include "ui/plot_scale.h"

// The plot of one array on one w x h canvas, as centre pixels: element i has its centre at
// (5 + x, h - 5 - y), x and y its position and value scaled to the canvas less a border of 5;
// centres outside the canvas are left out. A paint draws a 3 x 3 square around every centre.
//
// Built whole in one pass over the array (TPass), and then kept up element by element as
// values change (TMoves), or column by column by the same pass over one column. A centre is set
// exactly while some element of its column has a value of its row: a column's counts of elements
// per row tell, made from the array the first time an element of the column moves after a pass
// over it.
class TPlotRaster {
 public:
  // From the run's live array, copying it into copy (n elements) on the way. Throws std::bad_alloc
  // when there is no memory for the raster's tables; the copy is then not made.
  void Build(const TWord* live, int32_t* copy, size_t n, int w, int h);
  // From an array nobody writes meanwhile (the snapshot, for a canvas of another size).
  void Build(const int32_t* a, size_t n, int w, int h);

  bool Matches(size_t n, int w, int h) const { return Built_ && n == N_ && w == W_ && h == H_; }
  int W() const { return W_; }
  int H() const { return H_; }
  // The centres in column cx (0 <= cx < W()): bit cy % 64 of word cy / 64 for row cy.
  std::span<const uint64_t> Column(int cx) const {
    return {Centres_.data() + static_cast<size_t>(cx) * Words_, Words_};
  }
  size_t Words() const { return Words_; }

  // Readies a built raster for moves (TMoves). Throws std::bad_alloc when there is no memory for
  // the counts.
  void PrepareMoves();
  // The first element of the column that element i lies in.
  size_t ColumnBegin(size_t i) const { return ColumnFirst(ColumnOf(i)); }
  // The column that element i lies in, as a magnitude on the columns' scale, and the first element
  // of column k (k = 0 .. the last column + 1, which gives n at least).
  int ColumnOf(size_t i) const { return Columns_.MagnitudeOf(static_cast<uint32_t>(i)); }
  size_t ColumnFirst(int k) const { return static_cast<size_t>(Columns_.First(k)); }
  // The number of columns: magnitudes 0 .. the last; and the most elements a column holds (none
  // without elements).
  int Columns() const { return Columns_.Reach() + 1; }
  size_t LongestColumn() const { return Longest_; }
  // Column k made anew from the run's live array, copying it into copy on the way, by the pass
  // with part's scratch; its counts are made when it next moves.
  void PassColumn(const TWord* live, int32_t* copy, int k, int part);

  // Moves of elements of a prepared raster, one by one, quickest for neighbouring elements, which
  // share a column. Moves on several threads at once must keep to columns of their own, and each
  // thread has a part of its own (0 .. MostParts - 1). A column with more moves than a pass over it
  // is worth is passed over anew once it is left (and counted again when it next moves); Finish
  // does that for the last one.
  class TMoves {
   public:
    TMoves(TPlotRaster& raster, int part) : Raster_(raster), Part_(part) {}
    // Element i of a, the array the raster shows, is to take the value to instead of the value
    // from that a still holds. False, changing nothing, where the counts cannot keep up: a value
    // outside 0 .. n - 1 (no run makes one) in the element's column or in from or to.
    bool operator()(const int32_t* a, size_t i, int32_t from, int32_t to) {
      const auto u = static_cast<uint32_t>(from);
      const auto v = static_cast<uint32_t>(to);
      if (u >= Raster_.N_ || v >= Raster_.N_) return false;
      const int r = Raster_.Rows_.MagnitudeOf(u);
      const int s = Raster_.Rows_.MagnitudeOf(v);
      if (r == s) return true;
      if ((i < Begin_ || i >= End_) && !Enter(a, i)) return false;
      if (Repass_) return true;
      if (--Moves_ < 0) {
        Repass_ = true;
        return true;
      }
      if (--Counts_[r] == 0) Raster_.SetCentreOf(K_, r, false);
      if (Counts_[s]++ == 0) Raster_.SetCentreOf(K_, s, true);
      return true;
    }
    // Ends the moves in the column at hand, a being the array with the moved values: passes over
    // the column anew where it had more moves than that is worth.
    void Finish(const int32_t* a);

   private:
    // Makes element i's column the one at hand, counting it if need be, after finishing the one
    // before.
    bool Enter(const int32_t* a, size_t i);

    TPlotRaster& Raster_;
    const int Part_;
    size_t Begin_ = 0;  // the elements of the column at hand
    size_t End_ = 0;
    int K_ = 0;                   // its magnitude on the columns' scale
    uint32_t* Counts_ = nullptr;  // its elements per row of the rows' scale
    int64_t Moves_ = 0;           // the moves left before a pass over it is quicker
    bool Repass_ = false;         // whether it is to be passed over anew
  };

 private:
  class TPass;

  void Prepare(size_t n, int w, int h);
  // The pass over all elements, with values made by makeValues(begin, end) for the elements
  // begin .. end - 1.
  template <class TMakeValues>
  void Scan(TMakeValues makeValues);
  // Sets the centre (cx, cy), if it lies on the canvas.
  void SetCentre(int cx, int cy);
  // Sets or clears the centre of column k and row r of the scales, if it lies on the canvas.
  void SetCentreOf(int k, int r, bool set);
  // The counts of column k's elements per row of the scale, counted from a if they are not yet;
  // null where a value of the column lies outside 0 .. n - 1.
  uint32_t* CountsOf(const int32_t* a, int k);
  // Column k's centres made anew from a, nobody writing it meanwhile, by the pass with part's
  // row bits; its counts are made when it next moves.
  void Repass(const int32_t* a, int k, int part);
  // Column k's centres cleared, its counts forgotten, and the pass over it with values.
  template <class TValues>
  void ColumnAnew(TValues& values, int k, int part);

  bool Built_ = false;
  size_t N_ = 0;
  size_t Longest_ = 0;  // elements of the longest column
  int W_ = 0;
  int H_ = 0;
  size_t Words_ = 1;
  TScale Columns_;
  TScale Rows_;
  std::vector<uint64_t> Centres_;  // a bit per pixel: W_ columns of Words_ words, row cy at bit cy
  // Per column of the scale, whether its counts are made; the counts, a row of the scale each.
  std::vector<uint8_t> Counted_;
  std::vector<uint32_t> Counts_;
  // For the pass: the rows' boundaries First(k) as 32-bit values, and per part the rows met in the
  // column at hand, a bit each.
  std::vector<uint32_t> RowFirst_;
  std::vector<uint64_t> RowBits_[MostParts];
  std::vector<uint8_t> Seen_[MostParts];
};
