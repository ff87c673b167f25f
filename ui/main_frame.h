// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/int_array.h"
#include "ui/counts_overlay.h"
#include "ui/main_frame_base.h"
#include "ui/repaint_timer.h"
#include "ui/snapshot.h"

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
  // Stops the ticks and the run at once. A window destroyed within its own tick (by a handler that
  // the tick's event pass ran) goes once the tick has returned: the timer and wxWidgets' dispatch
  // of the tick still use it afterwards, and the idle processing that deletes destroyed windows may
  // run within the pass.
  bool Destroy() override;

  // Replaces the snapshot by a copy of a and the markers l and r, and finds the plot's centre
  // pixels on the way (TSnapshot::Refresh): returns false when memory ran out.
  virtual bool RefreshArray(TIntArrayReader a, int32_t l, int32_t r);
  virtual int OnTick(wxTimerEvent& event);

  // What the views draw: the snapshot, and over the plot the counts when they are shown (F3).
  const TSnapshot& Snapshot() const { return Snapshot_; }
  const TOverlay* Overlay() const { return Overlay_.Picture(); }
  // The plot view's canvas has a new size: the snapshot's plot is made for it (without the memory
  // for it, the view draws its background alone until a tick makes one).
  void FitPlot(wxSize size);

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

  std::shared_ptr<TSorting> Sorting_;            // the current run; null while idle
  TSnapshot Snapshot_;                           // what the views draw
  TCountsOverlay Overlay_;                       // the counts over the plot
  std::unique_ptr<TRepaintTimer> RepaintTimer_;  // owned by the window, not a child of it

 private:
  int Ticking_ = 0;                // ticks under way, nested ones included
  bool DestroyAfterTick_ = false;  // Destroy() was called within one
};
