// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_frame.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <new>

#include "engine/sorting.h"
#include "ui/panel_canvas.h"

// Puts the two OpenGL views into the base window's panels, takes the snapshot they draw and passes
// the timer's ticks to the frame. OnInit must run before the views and the timer are used. A tick
// enters through OnTick_, which counts nested ticks so that Destroy can be put off until the
// outermost has returned.
TMainFrame::TMainFrame() = default;
// The window never goes while the program runs; a window destroyed with a run (in the tests) stops
// it first, so that no worker goes on sorting for nobody.
TMainFrame::~TMainFrame() {
  if (Sorting_ != nullptr) Sorting_->Stop();
}

int TMainFrame::OnInit() {
  // Makes the panels and sizers that the canvases go into below.
  TMainFrameBase::OnInit();
  // Whole milliseconds: 60 frames a second would give 16.
  RepaintTimer_ =
      std::make_unique<TRepaintTimer>(this, std::chrono::milliseconds(1000 / TSorting::FPS));
  Bind(wxEVT_TIMER, &TMainFrame::OnTick_);

  static const int PlotAttributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, 0};
  PaintPanelCanvas =
      new TPaintPanelCanvas(PaintPanel, -1, PlotAttributes, wxDefaultPosition, wxDefaultSize, 0);
  PaintPanelCanvas->SetParentFrame(this);
  PaintPanel->GetSizer()->Add(PaintPanelCanvas, 1, wxEXPAND, 5);
  PaintPanel->Layout();

  static const int StripAttributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_MIN_ALPHA, 1, 0};
  ArrowPanelCanvas =
      new TArrowPanelCanvas(ArrowPanel, -1, StripAttributes, wxDefaultPosition, wxDefaultSize, 0);
  ArrowPanelCanvas->SetParentFrame(this);
  ArrowPanel->GetSizer()->Add(ArrowPanelCanvas, 1, wxEXPAND, 5);
  ArrowPanel->Layout();

  Layout();
  return 0;
}

bool TMainFrame::RefreshArray(TIntArrayReader a, int32_t l, int32_t r) {
  const wxSize plot = PaintPanelCanvas != nullptr ? PaintPanelCanvas->PixelSize() : wxSize(0, 0);
  return Snapshot_.Refresh(a, l, r, plot.x, plot.y);
}

void TMainFrame::OnTick_(wxTimerEvent& event) {
  auto* frame = dynamic_cast<TMainFrame*>(event.GetTimer().GetOwner());
  if (frame == nullptr) return;
  {
    struct TTicking {
      int& Ticks;
      // The pre-increment yields the counter itself, so the destructor lowers the same one, even
      // when OnTick throws.
      explicit TTicking(int& ticks) : Ticks(++ticks) {}
      ~TTicking() { --Ticks; }
    } ticking(frame->Ticking_);
    frame->OnTick(event);
  }
  // An inner tick still finds 1 here and leaves the destruction to the outer one. The base's
  // Destroy is named directly to bypass the override.
  if (frame->Ticking_ == 0 && frame->DestroyAfterTick_) frame->TMainFrameBase::Destroy();
}

bool TMainFrame::Destroy() {
  // The window is freed at idle time, and GLib runs timers before idle work: a tick due by then
  // would find it gone. Its run ends with it, so that no worker goes on sorting for nobody.
  if (RepaintTimer_ != nullptr) RepaintTimer_->Stop();
  if (Sorting_ != nullptr) Sorting_->Stop();
  if (Ticking_ == 0) return TMainFrameBase::Destroy();
  DestroyAfterTick_ = true;
  return true;
}

void TMainFrame::FitPlot(wxSize size) {
  try {
    Snapshot_.FitPlot(size.x, size.y);
  } catch (const std::bad_alloc&) {
  }
}

int TMainFrame::OnTick(wxTimerEvent& event) {
  wxLogDebug("Please override TMainFrame.OnTick(wxTimerEvent)");
  event.Skip(true);
  return 0;
}

int TMainFrame::RepaintPanels_() {
  PaintPanelCanvas->Refresh(true);
  ArrowPanelCanvas->Refresh(true);
  return 0;
}

void TMainFrame::PaintPanelsNow() {
  PaintPanelCanvas->Update();
  ArrowPanelCanvas->Update();
}

int TMainFrame::OnSize(wxSizeEvent& event) {
  // Size events can come while the frame is still being built.
  if (PaintPanelCanvas != nullptr) RepaintPanels_();
  event.Skip(true);
  return 0;
}

int TMainFrame::OnClose(wxCloseEvent& /*event*/) {
  // The timer goes first, so that it starts no further tick for a run being stopped.
  RepaintTimer_->Stop();
  if (Sorting_ != nullptr) Sorting_->Stop();  // waits for the worker
  // The event is not skipped, so wxWidgets' default handler does not destroy the window.
  wxExit();
  return 0;
}
