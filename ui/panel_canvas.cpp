// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panel_canvas.h"

#include <wx/dcclient.h>

#include <GL/glx.h>
#include <GL/glxext.h>

#include <new>

#include "ui/cpu_drawing.h"
#include "ui/main_frame.h"

namespace {

// The contexts the views have made, counted on the GUI thread: a number is never given twice, where
// a new context may well get the address of one destroyed before it.
uint64_t ContextsMade = 0;

}  // namespace

TPanelCanvas::TPanelCanvas(wxWindow* parent, wxWindowID id, const int* attribList,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxGLCanvas(parent, id, attribList, pos, size, style) {
  Bind(wxEVT_PAINT, &TPanelCanvas::HandlePaint, this);
}

TPanelCanvas::TPanelCanvas(wxWindow* parent, const wxGLAttributes& attributes,
                           const int* attribList, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxGLCanvas(parent, attributes, id, pos, size, style) {
  // As a canvas made from attribList keeps them for its contexts.
  wxGLAttributes unused;
  ParseAttribList(attribList, unused, &GetGLCTXAttrs());
  Bind(wxEVT_PAINT, &TPanelCanvas::HandlePaint, this);
}

wxGLAttributes TPanelCanvas::KeepingBackBuffer(const int* attribList) {
  wxGLAttributes given;
  if (!ParseAttribList(attribList, given)) return given;
  wxGLAttributes keeping;
  const int* const values = given.GetGLAttrs();
  for (int i = 0; values != nullptr && i + 1 < given.GetSize(); ++i)  // all but the list's end
    keeping.AddAttribute(values[i]);
  keeping.AddAttribute(GLX_SWAP_METHOD_OML);
  keeping.AddAttribute(GLX_SWAP_COPY_OML);
  keeping.EndList();
  return IsDisplaySupported(keeping) ? keeping : given;
}

TPanelCanvas::~TPanelCanvas() = default;

int TPanelCanvas::OnPaint(wxPaintEvent& /*event*/) {
  return 0;
}

int TPanelCanvas::SetParentFrame(TMainFrame* frame) {
  ParentFrame_ = frame;
  return 0;
}

uint64_t TPanelCanvas::MakeContextCurrent() {
  if (Context_ == nullptr || !IsShownOnScreen()) return 0;
  SetCurrent(*Context_);
  return ContextNumber_;
}

void TPanelCanvas::HandlePaint(wxPaintEvent& event) {
  // Without the memory for the context or the paint's device context the paint draws nothing; the
  // next one tries again.
  try {
    if (Context_ == nullptr) {
      Context_ = std::make_unique<wxGLContext>(this);
      ContextNumber_ = ++ContextsMade;
    }
    SetCurrent(*Context_);
    { wxPaintDC validate(this); }
  } catch (const std::bad_alloc&) {
    return;
  }
  OnPaint(event);
}

bool TPanelCanvas::SwapBuffers() {
  const bool swapped = wxGLCanvas::SwapBuffers();
  if (SwapObserver_) SwapObserver_();
  return swapped;
}

wxSize TPanelCanvas::PixelSize() const {
  // On a scaled display (GDK_SCALE=2) the canvas has more pixels than its size in window units.
  const double scale = GetContentScaleFactor();
  const wxSize size = GetSize();
  return {static_cast<int>(size.x * scale + 0.5), static_cast<int>(size.y * scale + 0.5)};
}

TPaintPanelCanvas::TPaintPanelCanvas(wxWindow* parent, wxWindowID id, const int* attribList,
                                     const wxPoint& pos, const wxSize& size, long style)
    : TPanelCanvas(parent, KeepingBackBuffer(attribList), attribList, id, pos, size, style),
      Drawing_(std::make_unique<TCpuDrawing>(*this)) {
  // Where the canvas's size in pixels changes, and nowhere else, the plot is made for it.
  Bind(wxEVT_SIZE, &TPaintPanelCanvas::OnResize, this);
  Bind(wxEVT_DPI_CHANGED, &TPaintPanelCanvas::OnResize, this);
}

// What the layer made in OpenGL goes with the context, which goes with the canvas.
TPaintPanelCanvas::~TPaintPanelCanvas() {
  Drawing_->UseContext(0);
}

void TPaintPanelCanvas::SetDrawing(std::unique_ptr<TDrawing> drawing) {
  Drawing_->UseContext(MakeContextCurrent());
  Drawing_ = std::move(drawing);
}

int TPaintPanelCanvas::SetParentFrame(TMainFrame* frame) {
  TPanelCanvas::SetParentFrame(frame);
  frame->FitPlot(PixelSize());
  return 0;
}

void TPaintPanelCanvas::OnResize(wxEvent& event) {
  if (ParentFrame_ != nullptr) ParentFrame_->FitPlot(PixelSize());
  event.Skip();
}

int TPaintPanelCanvas::OnPaint(wxPaintEvent& /*event*/) {
  const wxSize size = PixelSize();
  Drawing_->UseContext(ContextNumber());
  const TPlotRaster* plot = ParentFrame_->Snapshot().PlotFor(size.x, size.y);
  Drawing_->SetOverlay(ParentFrame_->Overlay());
  try {
    if (plot != nullptr) {
      DrawPlot(*Drawing_, *plot);
      return 0;
    }
  } catch (const std::bad_alloc&) {
  }
  DrawEmptyPlot(*Drawing_, size.x, size.y);  // allocates nothing
  return 0;
}

TArrowPanelCanvas::TArrowPanelCanvas(wxWindow* parent, wxWindowID id, const int* attribList,
                                     const wxPoint& pos, const wxSize& size, long style)
    : TPanelCanvas(parent, id, attribList, pos, size, style), Drawing_(*this) {}

int TArrowPanelCanvas::OnPaint(wxPaintEvent& /*event*/) {
  const wxSize size = PixelSize();
  const TSnapshot& snapshot = ParentFrame_->Snapshot();
  DrawMarkers(Drawing_, size.x, size.y, snapshot.A().size(), snapshot.L(), snapshot.R());
  return 0;
}
