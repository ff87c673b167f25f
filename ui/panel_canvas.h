// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/glcanvas.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/array_views.h"
#include "ui/drawing.h"

class TMainFrame;

// An OpenGL view of the main window's snapshot. Every paint makes the view's own context current,
// validates the damaged region and calls OnPaint, which draws the whole view anew.
class TPanelCanvas : public wxGLCanvas {
 public:
  TPanelCanvas(wxWindow* parent, wxWindowID id, const int* attribList, const wxPoint& pos,
               const wxSize& size, long style);
  ~TPanelCanvas() override;

  virtual int OnPaint(wxPaintEvent& event);
  virtual int SetParentFrame(TMainFrame* frame);

  // The views only show: no keyboard focus, no stop in the tab chain.
  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }

  // The canvas's size in pixels of its OpenGL drawable.
  wxSize PixelSize() const;

  // Presents the frame drawn, then tells the observer, if any: the benchmarks count the frames
  // that reach the screen with it.
  bool SwapBuffers() override;
  void SetSwapObserver(std::function<void()> observer) { SwapObserver_ = std::move(observer); }

 protected:
  // The number of the canvas's context (see TDrawing::UseContext), made at the first paint.
  uint64_t ContextNumber() const { return ContextNumber_; }
  // Makes the canvas's context current where it can be (the context is made and the window is on
  // the screen); its number, or 0 where it cannot.
  uint64_t MakeContextCurrent();
  // The attributes of attribList, and a swap that leaves the back buffer as it was
  // (GLX_OML_swap_method) where the display has a configuration of both; else those of attribList.
  static wxGLAttributes KeepingBackBuffer(const int* attribList);
  // A canvas of the attributes given; its context takes those of attribList.
  TPanelCanvas(wxWindow* parent, const wxGLAttributes& attributes, const int* attribList,
               wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

  TMainFrame* ParentFrame_ = nullptr;

 private:
  void HandlePaint(wxPaintEvent& event);

  std::unique_ptr<wxGLContext> Context_;  // made at the first paint, when the window is real
  uint64_t ContextNumber_ = 0;
  std::function<void()> SwapObserver_;
};

// The plot: every element a small dark square at (position, value), drawn in memory. Its swap
// keeps the back buffer where the display can, so that a paint draws only what changed.
class TPaintPanelCanvas : public TPanelCanvas {
 public:
  TPaintPanelCanvas(wxWindow* parent, wxWindowID id, const int* attribList, const wxPoint& pos,
                    const wxSize& size, long style);
  ~TPaintPanelCanvas() override;
  // Draws the snapshot's plot, as it is: a paint only reads. Without a plot of the canvas's size
  // (no memory for one) it shows the background alone.
  int OnPaint(wxPaintEvent& event) override;
  // Has the frame's snapshot make its plot for this canvas.
  int SetParentFrame(TMainFrame* frame) override;

  // Replaces the drawing layer (OpenGL quads are the reference of the one in memory).
  void SetDrawing(std::unique_ptr<TDrawing> drawing);

 private:
  void OnResize(wxEvent& event);

  std::unique_ptr<TDrawing> Drawing_;
};

// The strip under the plot: a red arrow under each of the two markers, drawn with OpenGL.
class TArrowPanelCanvas : public TPanelCanvas {
 public:
  TArrowPanelCanvas(wxWindow* parent, wxWindowID id, const int* attribList, const wxPoint& pos,
                    const wxSize& size, long style);
  int OnPaint(wxPaintEvent& event) override;

 private:
  TGlDrawing Drawing_;
};
