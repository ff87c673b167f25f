#pragma once

#include <cstdint>
#include <vector>

#include "ui/drawing.h"

// Drawing into an image in memory, presented with one glDrawPixels into the canvas's current
// context. For the plot, where a million elements make hundreds of thousands of squares: one GL
// quad each costs about 100 ms under Mesa's software rasteriser, this about 5. Rectangles cover
// exactly the pixels whose centres they contain, as OpenGL's do.
class TCpuDrawing : public TDrawing {
 public:
  explicit TCpuDrawing(wxGLCanvas& canvas) : Canvas_(canvas) {}

  void SelectCanvas(int w, int h) override;
  void SetClearColour(int r, int g, int b) override { ClearColour_ = Pack(r, g, b); }
  void Clear() override;
  void SetColour(int r, int g, int b) override { Colour_ = Pack(r, g, b); }
  void FillRectangle(float x, float y, float width, float height) override;
  // Fills the pixels whose centres lie inside the polygon (even-odd rule). The views draw their
  // arrows with OpenGL; this keeps the layer complete.
  void FillPolygon(std::span<const TPoint> points) override;
  void Present() override;

 private:
  // An RGBA pixel as the bytes R, G, B, A in memory.
  static uint32_t Pack(int r, int g, int b);
  // Rows are kept bottom-up, as glDrawPixels takes them.
  uint32_t* Row(int y) { return Pixels_.data() + static_cast<size_t>(H_ - 1 - y) * W_; }

  wxGLCanvas& Canvas_;
  int W_ = 0;
  int H_ = 0;
  std::vector<uint32_t> Pixels_;
  uint32_t ClearColour_ = 0;
  uint32_t Colour_ = 0;
};
