// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/shared_words.h"
#include "ui/main_frame_base.h"
#include "ui/plot_raster.h"
#include "ui/repaint_timer.h"

class TArrowPanelCanvas;
class TPaintPanelCanvas;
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
  // A window destroyed within its own tick (by a handler that the tick's event pass ran) goes once
  // the tick has returned: the timer and wxWidgets' dispatch of the tick still use it afterwards,
  // and the idle processing that deletes destroyed windows may run within the pass.
  bool Destroy() override;

  // Replaces the snapshot by a copy of a and the markers l and r, and finds the plot's centre
  // pixels on the way. The copy is taken while the worker may still be writing a. Returns false
  // when memory ran out: with no memory for a copy of that length, the snapshot is left empty;
  // with none for the plot, the snapshot is copied without it, and a paint finds the plot anew.
  virtual bool RefreshArray(const TIntArray& a, int32_t l, int32_t r);
  virtual int OnTick(wxTimerEvent& event);

  // The snapshot, for the views.
  std::span<const int32_t> SnapshotA() const { return {A_.data(), A_.size()}; }
  int32_t SnapshotL() const { return L_; }
  int32_t SnapshotR() const { return R_; }
  // The snapshot's plot on a w x h canvas: found with the copy for the plot view's size, anew from
  // the snapshot when the canvas has another size. Throws std::bad_alloc when there is no memory
  // for it.
  const TPlotRaster& PlotRaster(int w, int h);

  TPaintPanelCanvas* PaintPanelCanvas = nullptr;
  TArrowPanelCanvas* ArrowPanelCanvas = nullptr;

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

 private:
  int Ticking_ = 0;                // ticks under way, nested ones included
  bool DestroyAfterTick_ = false;  // Destroy() was called within one
};
