// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/shared_words.h"
#include "ui/plot_scale.h"

// The plot of one array on one w x h canvas, as centre pixels: element i has its centre at
// (5 + x, h - 5 - y), x and y its position and value scaled to the canvas less a border of 5;
// centres outside the canvas are left out. A paint draws a 3 x 3 square around every centre.
//
// Built whole in one pass over the array (plot_pass.cpp), and then kept up element by element as
// values change (Move). A centre is set exactly while some element of its column has a value of
// its row: a column's counts of elements per row tell, made from the array the first time an
// element of the column moves after a whole build.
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

  // Readies a built raster for moves. Throws std::bad_alloc when there is no memory for the counts.
  void PrepareMoves();
  // Element i of a, the array the raster shows, is to take the value to instead of the value from
  // that a still holds. False, changing nothing, where the counts cannot keep up: a value outside
  // 0 .. n - 1 (no run makes one) in the element's column or in from or to.
  bool Move(const int32_t* a, size_t i, int32_t from, int32_t to);

 private:
  class TPass;

  void Prepare(size_t n, int w, int h);
  // The pass over all elements, with values made by makeValues(begin, end) for the elements
  // begin .. end - 1.
  template <class TMakeValues>
  void Scan(TMakeValues makeValues);
  // Sets the centre (cx, cy), if it lies on the canvas.
  void SetCentre(int cx, int cy);
  // The centre pixel of column k and row r of the scales, and whether it lies on the canvas.
  bool Pixel(int k, int r, int& cx, int& cy) const;
  // The counts of column k's elements per row of the scale, counted from a if they are not yet;
  // null where a value of the column lies outside 0 .. n - 1.
  uint32_t* CountsOf(const int32_t* a, int k);

  bool Built_ = false;
  size_t N_ = 0;
  int W_ = 0;
  int H_ = 0;
  size_t Words_ = 1;
  TScale Columns_;
  TScale Rows_;
  std::vector<uint64_t> Centres_;  // a bit per pixel: W_ columns of Words_ words, row cy at bit cy
  // Per column of the scale, whether its counts are made; the counts, a row of the scale each.
  std::vector<uint8_t> Counted_;
  std::vector<uint32_t> Counts_;
  // For the pass: the rows' boundaries First(k) as 32-bit values, and per part the rows marked
  // in the column at hand, a bit each.
  std::vector<uint32_t> RowFirst_;
  std::vector<uint64_t> Marks_[2];
  std::vector<uint8_t> Seen_[2];
};
