// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panel_canvas.h"

#include <wx/dcclient.h>

#include "ui/cpu_drawing.h"
#include "ui/main_frame.h"

TPanelCanvas::TPanelCanvas(wxWindow* parent, wxWindowID id, const int* attribList,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxGLCanvas(parent, id, attribList, pos, size, style),
      Drawing_(std::make_unique<TGlDrawing>(*this)) {
  Bind(wxEVT_PAINT, &TPanelCanvas::HandlePaint, this);
}

TPanelCanvas::~TPanelCanvas() = default;

int TPanelCanvas::OnPaint(wxPaintEvent& /*event*/) {
  return 0;
}

int TPanelCanvas::SetParentFrame(TMainFrame* frame) {
  ParentFrame_ = frame;
  return 0;
}

void TPanelCanvas::HandlePaint(wxPaintEvent& event) {
  if (Context_ == nullptr) Context_ = std::make_unique<wxGLContext>(this);
  SetCurrent(*Context_);
  { wxPaintDC validate(this); }
  OnPaint(event);
}

TPaintPanelCanvas::TPaintPanelCanvas(wxWindow* parent, wxWindowID id, const int* attribList,
                                     const wxPoint& pos, const wxSize& size, long style)
    : TPanelCanvas(parent, id, attribList, pos, size, style) {
  SetDrawing(std::make_unique<TCpuDrawing>(*this));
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

int TPaintPanelCanvas::OnPaint(wxPaintEvent& /*event*/) {
  const wxSize size = PixelSize();
  DrawPlot(Drawing(), ParentFrame_->PlotRaster(size.x, size.y));
  return 0;
}

int TArrowPanelCanvas::OnPaint(wxPaintEvent& /*event*/) {
  const wxSize size = PixelSize();
  DrawMarkers(Drawing(), size.x, size.y, ParentFrame_->SnapshotA().size(),
              ParentFrame_->SnapshotL(), ParentFrame_->SnapshotR());
  return 0;
}
