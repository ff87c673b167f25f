// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/shared_words.h"
#include "ui/main_frame_base.h"
#include "ui/plot_raster.h"
#include "ui/repaint_timer.h"

class TPanelCanvas;
class TSorting;
class wxTimerEvent;

// The main window with its repaint timer, its two views and its snapshot of the running sort:
// the window's own copy of the run's array and markers, which the views draw.
class TMainFrame : public TMainFrameBase {
 public:
  TMainFrame();
  ~TMainFrame() override;

  int OnInit() override;
  int OnClose(wxCloseEvent& event) override;
  int OnSize(wxSizeEvent& event) override;

  // Replaces the snapshot by a copy of a and the markers l and r, and finds the plot's centre
  // pixels on the way. The copy is taken while the worker may still be writing a. Returns false,
  // leaving an empty snapshot, when there is no memory for a copy of that length.
  virtual bool RefreshArray(const TIntArray& a, int32_t l, int32_t r);
  virtual int OnTick(wxTimerEvent& event);

  // The snapshot, for the views.
  std::span<const int32_t> SnapshotA() const { return {A_.data(), A_.size()}; }
  int32_t SnapshotL() const { return L_; }
  int32_t SnapshotR() const { return R_; }
  // The snapshot's plot on a w x h canvas: found with the copy for the plot view's size, anew from
  // the snapshot when the canvas has another size.
  const TPlotRaster& PlotRaster(int w, int h);

  TPanelCanvas* PaintPanelCanvas = nullptr;
  TPanelCanvas* ArrowPanelCanvas = nullptr;

 protected:
  static void OnTick_(wxTimerEvent& event);
  // Invalidates both views; they draw at their next paint.
  virtual int RepaintPanels_();
  // Has the views paint what is invalid of them now, rather than at the toolkit's next frame, which
  // keeps a rhythm of its own: so they reach the screen at the ticks' rate, not at a beat of the
  // two.
  void PaintPanelsNow();

  std::shared_ptr<TSorting> Sorting_;  // the current run; null while idle
  TLargeArray<int32_t> A_;             // the snapshot, reused while its length stays the same
  int32_t L_ = 0;
  int32_t R_ = 0;
  TPlotRaster Raster_;  // the plot of the snapshot, kept until the snapshot or the canvas changes
  std::unique_ptr<TRepaintTimer> RepaintTimer_;  // owned by the window, not a child of it
};
