// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/cores.h"
#include "engine/counts.h"
#include "engine/int_array.h"
#include "engine/large_array.h"
#include "ui/plot_raster.h"

// The window's snapshot of a run (how a tick keeps it: ui/tick.h): its own copy of the run's array
// and markers, and the plot of the copy on the plot view's canvas. The views draw from it alone; it
// lives from run to run, so that after a run it shows the run's final state until the next run's
// first tick.
//
// Each tick refreshes it from the run (Refresh): the stretches the run's array marked as written
// since the tick before, column by column of the plot: a column much of which was written is copied
// and plotted anew in one pass over it; in the others the stretches are copied, with the plot kept
// up element by element, or made anew from the copy where more values changed than that is cheaper
// for. The whole array goes in one pass that copies and plots where nothing can be kept up: the
// first tick of a run (the copy still holds the previous run's array) and a canvas of another
// size. Either way the copy holds afterwards, element for
// element, what a copy of the whole array at that tick would have read.
class TSnapshot {
 public:
  // Copies the run's array a and markers l and r, with the plot for a w x h canvas; a is read while
  // the run's worker may be writing it. Returns false when memory ran out: without memory for a
  // copy of that length, the snapshot is left empty; without it for the plot, the copy is made
  // without the plot, which the next Refresh or FitPlot makes anew.
  bool Refresh(TIntArrayReader a, int32_t l, int32_t r, int w, int h);

  // How the last Refresh went: whole, or by the stretches written (the benchmarks and tests tell).
  enum class ERefreshed { Whole, Written };
  ERefreshed Refreshed() const { return Refreshed_; }

  // The run's counts, taken at the tick with the array: a stopped run's final ones stay.
  void SetCounts(const TCounts& counts) { Counts_ = counts; }
  const TCounts& Counts() const { return Counts_; }

  std::span<const int32_t> A() const { return {A_.data(), A_.size()}; }
  int32_t L() const { return L_; }
  int32_t R() const { return R_; }
  // The plot of the copy on a w x h canvas, or null when the snapshot holds none of that size (it
  // had no memory for one). Only reads: a paint draws what is there.
  const TPlotRaster* PlotFor(int w, int h) const {
    return Raster_.Matches(A_.size(), w, h) ? &Raster_ : nullptr;
  }
  // Makes the plot of the copy for a canvas of a new size, w x h, unless it is of that size.
  // Throws std::bad_alloc when there is no memory for it.
  void FitPlot(int w, int h);

 private:
  // The copy and the plot made anew from every element of a.
  bool RefreshWhole(TIntArrayReader a, int w, int h);
  // The stretches claimed as written (Claimed_, this many), copied, and the plot moved along;
  // false where the plot did not keep up (a value outside the array's range) and is to be built
  // from the copy, which is whole all the same.
  bool CopyWritten(TIntArrayReader a, size_t stretches);
  // The claimed stretches of columns first .. end - 1 of the plot, copied with part's scratch;
  // false where the plot did not keep up.
  bool CopyColumns(TIntArrayReader a, int first, int end, int part);
  // The first claimed stretch from s on, before end; end when there is none.
  size_t NextClaimed(size_t s, size_t end) const;
  // The claimed stretches s .. end - 1 written to into, which has room for most, and their number;
  // SIZE_MAX, with into left undefined, when there are more than most.
  size_t GatherClaimed(size_t s, size_t end, size_t most, uint32_t* into) const;

  TLargeArray<int32_t> A_;  // reused while the length stays the same
  int32_t L_ = 0;
  int32_t R_ = 0;
  TPlotRaster Raster_;
  uint64_t Follows_ = 0;  // the array whose writes the copy follows (its serial); 0: none
  // The marks a tick claimed, a bit per stretch as the array keeps them (TIntArrayReader), and a
  // bit per word of them that holds any, by which they are cleared again once the tick has copied
  // their stretches.
  std::vector<uint64_t> Claimed_;
  std::vector<uint64_t> ClaimedWordMarks_;
  std::vector<uint32_t> Stretches_[MostParts];  // each part's room for the stretches of a column
  ERefreshed Refreshed_ = ERefreshed::Whole;
  TCounts Counts_;
};
