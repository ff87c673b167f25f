// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <string_view>

#include "close_request.h"
#include "gui_harness.h"
#include "ui/panel_canvas.h"

namespace {

bool ExitWanted = false;

// The application of the GUI tests: the windows under test are made by the tests themselves,
// and a request to leave the main loop is only noted.
class TTestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
  void ExitMainLoop() override { ExitWanted = true; }
  // With no main loop running, wxWidgets would end the process here.
  void Exit() override { ExitWanted = true; }
};

// A failed wxWidgets assertion fails the test instead of opening a box that nobody closes.
void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& cond,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wxWidgets assertion " << cond.utf8_string() << " in " << function.utf8_string() << ": "
      << message.utf8_string();
}

}  // namespace

bool ExitRequested() {
  return ExitWanted;
}
void ResetExitRequested() {
  ExitWanted = false;
}

namespace {

// Waits up to 5 ms for an event, then handles all that are pending.
void PumpOnce() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  loop->DispatchTimeout(5);
  loop->YieldFor(wxEVT_CATEGORY_ALL);
}

}  // namespace

void Pump(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  do {
    PumpOnce();
  } while (std::chrono::steady_clock::now() < end);
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    PumpOnce();
  }
  return true;
}

void TTestFrame::ShowSnapshot(const std::vector<int32_t>& values, int32_t l, int32_t r) {
  TIntArray a(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    a[i] = values[i];
  RefreshArray(a, l, r);
  RepaintPanels_();
  PaintPanelCanvas->Update();
  ArrowPanelCanvas->Update();
  Pump(std::chrono::milliseconds(20));
}

void GuiTest::SetUp() {
  ResetExitRequested();
  Frame = new TTestFrame();
  Frame->Create(nullptr, -1, "Tauschwerk", -1, -1, 800, 600, TMainFrameBase::Style);
  Frame->Show(true);
  ASSERT_TRUE(PumpUntil([this] { return Frame->IsShownOnScreen(); }));
  Pump(std::chrono::milliseconds(100));
}

void GuiTest::TearDown() {
  if (Frame->Sorting() != nullptr) Frame->StopSorting();
  Frame->Destroy();
  Pump(std::chrono::milliseconds(10));
  wxTheApp->ProcessIdle();
}

wxGenericProgressDialog* ProgressDialog() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window)) {
      if (dialog->IsShown()) return dialog;
    }
  }
  return nullptr;
}

void GuiTest::ClickStartStop() {
  Frame->PressStartStop();
}

void GuiTest::ToggleDetails(bool checked) {
  Frame->DetailsCheckBox->SetValue(checked);
  wxCommandEvent click(wxEVT_CHECKBOX, Frame->DetailsCheckBox->GetId());
  click.SetEventObject(Frame->DetailsCheckBox);
  click.SetInt(checked ? 1 : 0);
  Frame->DetailsCheckBox->ProcessWindowEvent(click);
}

size_t TImage::Count(uint32_t rgb) const {
  size_t count = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x)
      count += At(x, y) == rgb;
  }
  return count;
}

TImage ReadCanvas(wxGLCanvas* canvas) {
  // A context of the test's own reads the view's last image. Mesa's software rasteriser presents
  // a frame by copying the back buffer into the window and keeps it; the front buffer of a
  // double-buffered window reads as black there. (The end-to-end test checks the screen itself.)
  wxGLContext context(canvas);
  canvas->SetCurrent(context);
  TImage image;
  image.W = canvas->GetSize().x;
  image.H = canvas->GetSize().y;
  std::vector<uint8_t> rows(static_cast<size_t>(image.W) * image.H * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.W, image.H, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  // OpenGL counts rows from the bottom.
  image.Rgb.resize(rows.size());
  const size_t stride = static_cast<size_t>(image.W) * 3;
  for (int y = 0; y < image.H; ++y) {
    std::copy_n(rows.begin() + static_cast<long>((image.H - 1 - y) * stride), stride,
                image.Rgb.begin() + static_cast<long>(y * stride));
  }
  return image;
}

TImage PaintThrough(TPaintPanelCanvas* canvas, std::unique_ptr<TDrawing> drawing) {
  canvas->SetDrawing(std::move(drawing));
  canvas->Refresh(false);
  canvas->Update();
  Pump(std::chrono::milliseconds(5));
  return ReadCanvas(canvas);
}

TImage GrabScreen(const wxRect& area) {
  auto* display = static_cast<Display*>(wxGetDisplayInfo().dpy);
  TImage image;
  XImage* shot = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                           static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                           AllPlanes, ZPixmap);
  if (shot == nullptr) return image;
  image.W = area.width;
  image.H = area.height;
  image.Rgb.reserve(static_cast<size_t>(image.W) * image.H * 3);
  for (int y = 0; y < image.H; ++y) {
    for (int x = 0; x < image.W; ++x) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      image.Rgb.push_back(static_cast<uint8_t>(pixel >> 16));
      image.Rgb.push_back(static_cast<uint8_t>(pixel >> 8));
      image.Rgb.push_back(static_cast<uint8_t>(pixel));
    }
  }
  XDestroyImage(shot);
  return image;
}

namespace {

Window FindTitled(Display* display, Window window, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    const bool found = std::string_view(name) == title;
    XFree(name);
    if (found) return window;
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window titled = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && titled == 0; ++i)
      titled = FindTitled(display, children[i], title);
    if (children != nullptr) XFree(children);
  }
  return titled;
}

}  // namespace

void RequestClose(const char* title) {
  auto* display = static_cast<Display*>(wxGetDisplayInfo().dpy);
  const Window window = FindTitled(display, DefaultRootWindow(display), title);
  ASSERT_NE(window, 0u) << title;
  SendCloseRequest(display, window);
  // A round trip: the server has sent the request back before its reply, so it waits in the
  // display's queue now, not in a server that a loaded machine has yet to run.
  XSync(display, False);
}

void ClickOn(wxWindow* window) {
  auto* display = static_cast<Display*>(wxGetDisplayInfo().dpy);
  const wxRect area = window->GetScreenRect();
  XTestFakeMotionEvent(display, -1, area.x + area.width / 2, area.y + area.height / 2, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

int TExpectError::OnInvoked(wxMessageDialog* dialog) const {
  Shown_->Message = dialog->GetMessage();
  Shown_->Caption = dialog->GetCaption();
  Shown_->Style = dialog->GetMessageDialogStyle();
  return wxID_OK;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("GDK_BACKEND", "x11", 0);
  wxApp::SetInstance(new TTestApp());
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  wxSetAssertHandler(FailOnAssert);
  int result = 0;
  {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    result = RUN_ALL_TESTS();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
