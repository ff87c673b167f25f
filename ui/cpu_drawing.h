// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/drawing.h"

// Drawing into an image in memory, presented with one glDrawPixels into the canvas's current
// context. For the plot, where a million elements make hundreds of thousands of squares: one GL
// quad each costs about 100 ms under Mesa's software rasteriser, this about 5. Rectangles cover
// exactly the pixels whose centres they contain, as OpenGL's do.
class TCpuDrawing final : public TDrawing {
 public:
  explicit TCpuDrawing(wxGLCanvas& canvas) : Canvas_(canvas) {}

  void SelectCanvas(int w, int h) override;
  void SetClearColour(int r, int g, int b) override { ClearColour_ = Pack(r, g, b); }
  void Clear() override;
  void SetColour(int r, int g, int b) override { Colour_ = Pack(r, g, b); }
  void FillRectangle(float x, float y, float width, float height) override {
    const int left = std::max(FirstCentreFrom(Ox_ + x), 0);
    const int right = std::min(FirstCentreFrom(Ox_ + x + width), W_);
    const int top = std::max(FirstCentreFrom(Oy_ + y), 0);
    const int bottom = std::min(FirstCentreFrom(Oy_ + y + height), H_);
    if (left >= right || top >= bottom) return;
    // Rows are bottom-up in memory: the row below is W_ pixels before.
    uint32_t* line = Row(top);
    for (int row = top; row < bottom; ++row, line -= W_) {
      for (int column = left; column < right; ++column)
        line[column] = Colour_;
    }
  }
  // Fills the pixels whose centres lie inside the polygon (even-odd rule); the marker arrows come
  // out as OpenGL draws them. (The strip itself draws with OpenGL: two triangles cost nothing.)
  void FillPolygon(std::span<const TPoint> points) override;
  // The squares of a raster of this canvas's size as one dilation of its centres, column by column.
  void FillCentredSquares(const TPlotRaster& raster) override;
  void Present() override;

 private:
  // The first pixel whose centre lies at or after the coordinate: ceil(coordinate - 0.5), without
  // the library call that std::ceil is where the processor has no rounding instruction.
  static int FirstCentreFrom(float coordinate) {
    const float v = coordinate - 0.5f;
    const auto t = static_cast<int>(v);  // toward zero: already the ceiling below zero
    return t + (static_cast<float>(t) < v ? 1 : 0);
  }
  // A pixel as the bytes B, G, R, A in memory: the layout of the window's own pixels, which
  // glDrawPixels then copies without converting them.
  static uint32_t Pack(int r, int g, int b);
  // Rows are kept bottom-up, as glDrawPixels takes them.
  uint32_t* Row(int y) { return Pixels_.data() + static_cast<size_t>(H_ - 1 - y) * W_; }

  wxGLCanvas& Canvas_;
  int W_ = 0;
  int H_ = 0;
  std::vector<uint32_t> Pixels_;
  std::vector<uint64_t> Spread_;  // a column's centres and its neighbours', one bit per row
  uint32_t ClearColour_ = 0;
  uint32_t Colour_ = 0;
};
