// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/testing.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/sorting.h"
#include "ui/main_frame_controller.h"
#include "ui/panel_canvas.h"

// Runs the event loop for the given time, handling timers, paints and input as the main loop
// would.
void Pump(std::chrono::milliseconds duration = std::chrono::milliseconds(50));
// Runs the event loop until condition holds; false when it still does not after timeout.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Whether the window's close handler asked the application to leave its main loop.
bool ExitRequested();
void ResetExitRequested();

// The main window with its protected state in reach of the tests.
class TTestFrame : public TMainFrameController {
 public:
  std::shared_ptr<TSorting>& Sorting() { return Sorting_; }
  TRepaintTimer* Timer() { return RepaintTimer_.get(); }
  // Sets the snapshot and paints both views at once.
  void ShowSnapshot(const std::vector<int32_t>& values, int32_t l, int32_t r);

  // Called at every progress report of a filling at Start, before the window handles it.
  std::function<void(int32_t made)> DuringFill;
  // Called at the start of every tick, before the window handles it, and when the window's
  // handler has returned.
  std::function<void()> DuringTick;
  std::function<void()> AfterTick;
  // Called around every copy of the run's array into the snapshot: before it, and after it with
  // what it returned.
  std::function<void()> BeforeRefresh;
  std::function<void(bool copied)> AfterRefresh;
  // Called when the window gets a close event, before the window handles it.
  std::function<void()> BeforeClose;

  int OnClose(wxCloseEvent& event) override {
    if (BeforeClose) BeforeClose();
    return TMainFrameController::OnClose(event);
  }
  int OnTick(wxTimerEvent& event) override {
    if (DuringTick) DuringTick();
    TMainFrameController::OnTick(event);
    if (AfterTick) AfterTick();
    return 0;
  }
  bool RefreshArray(TIntArrayReader a, int32_t l, int32_t r) override {
    if (BeforeRefresh) BeforeRefresh();
    const bool copied = TMainFrameController::RefreshArray(a, l, r);
    if (AfterRefresh) AfterRefresh(copied);
    return copied;
  }

 protected:
  bool OnFillProgress(int32_t made) override {
    if (DuringFill) DuringFill(made);
    return TMainFrameController::OnFillProgress(made);
  }
};

// A main window as the application makes it, shown; destroyed (after any run is stopped) with the
// fixture.
class GuiTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::vector<int32_t> Snapshot() const {
    return {Frame->Snapshot().A().begin(), Frame->Snapshot().A().end()};
  }
  // Clicks "Start"/"Stop" the way the button does.
  void ClickStartStop();
  void ToggleDetails(bool checked);

  TTestFrame* Frame = nullptr;
};

// The key events that reach a control, by key code; they go on as if not seen.
class TKeysSeen : public wxEvtHandler {
 public:
  explicit TKeysSeen(wxWindow* control) : Control_(control) {
    Bind(wxEVT_KEY_DOWN, &TKeysSeen::Seen, this);
    Bind(wxEVT_CHAR, &TKeysSeen::Seen, this);
    Control_->PushEventHandler(this);
  }
  ~TKeysSeen() override { Control_->RemoveEventHandler(this); }
  int Count(int keyCode) const { return static_cast<int>(std::ranges::count(Codes_, keyCode)); }

 private:
  void Seen(wxKeyEvent& event) {
    Codes_.push_back(event.GetKeyCode());
    event.Skip();
  }
  wxWindow* Control_;
  std::vector<int> Codes_;
};

// The progress dialog of a filling, if one is shown.
wxGenericProgressDialog* ProgressDialog();

// An RGB image read back from a canvas, row 0 at the top.
struct TImage {
  int W = 0;
  int H = 0;
  std::vector<uint8_t> Rgb;
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * W + x) * 3;
    return uint32_t{Rgb[i]} << 16 | uint32_t{Rgb[i + 1]} << 8 | Rgb[i + 2];
  }
  size_t Count(uint32_t rgb) const;
};
TImage ReadCanvas(wxGLCanvas* canvas);
// A plot painted through a drawing layer.
TImage PaintThrough(TPaintPanelCanvas* canvas, std::unique_ptr<TDrawing> drawing);

// A plot canvas (of class TCanvas) of a given size in a frame of its own, drawing the main window's
// snapshot.
template <class TCanvas = TPaintPanelCanvas>
class TLoosePlot {
 public:
  TLoosePlot(TMainFrame* snapshotOwner, wxSize size) : SnapshotOwner_(snapshotOwner) {
    Frame_ = new wxFrame(nullptr, -1, "plot", wxPoint(0, 0), size + wxSize(40, 40));
    // A frame stretches its only child; the panel takes that, the canvas keeps its size.
    auto* panel = new wxPanel(Frame_);
    static const int attributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, 0};
    Canvas = new TCanvas(panel, -1, attributes, wxPoint(0, 0), size, 0);
    Canvas->SetParentFrame(snapshotOwner);
    Frame_->Show(true);
    PumpUntil([this] { return Canvas->IsShownOnScreen(); });
  }
  ~TLoosePlot() { Frame_->Destroy(); }
  TLoosePlot(const TLoosePlot&) = delete;
  TLoosePlot& operator=(const TLoosePlot&) = delete;

  // The image painted through the given drawing layer, of the snapshot's plot made for this
  // canvas (the window's ticks make it for the window's own).
  TImage Paint(std::unique_ptr<TDrawing> drawing) {
    SnapshotOwner_->FitPlot(Canvas->PixelSize());
    return PaintThrough(Canvas, std::move(drawing));
  }

  TCanvas* Canvas;

 private:
  TMainFrame* SnapshotOwner_;
  wxFrame* Frame_;
};
// What the display shows in a rectangle of the screen.
TImage GrabScreen(const wxRect& area);
// Asks the top-level window titled title to close through the display, as a window manager's close
// button does (WM_DELETE_WINDOW); the request is in the display's queue on return, and the next
// pass of the event loop handles it.
void RequestClose(const char* title);
// Clicks the middle of window with the pointer through the display (XTest), as a user's mouse
// does; the click arrives with the next events. (wxUIActionSimulator would handle all pending
// events itself, in an event pass of its own.)
void ClickOn(wxWindow* window);

constexpr uint32_t Background = 0xf0f0f0;
constexpr uint32_t Dark = 0x323232;
constexpr uint32_t Red = 0xe60000;

// Expects one error box from what runs inside wxTEST_DIALOG and records its message, caption and
// style.
struct TShownError {
  wxString Message;
  wxString Caption;
  long Style = 0;
};
class TExpectError : public wxExpectModalBase<wxMessageDialog, TExpectError> {
 public:
  explicit TExpectError(TShownError& shown) : Shown_(&shown) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override;

 private:
  TShownError* Shown_;
};
