#include "ui/cpu_drawing.h"

#include <wx/glcanvas.h>

#include <GL/gl.h>

#include <algorithm>
#include <bit>

uint32_t TCpuDrawing::Pack(int r, int g, int b) {
  auto channel = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  static_assert(std::endian::native == std::endian::little);
  return channel(b) | channel(g) << 8 | channel(r) << 16 | 0xffu << 24;
}

void TCpuDrawing::SelectCanvas(int w, int h) {
  W_ = std::max(w, 0);
  H_ = std::max(h, 0);
  Pixels_.resize(static_cast<size_t>(W_) * H_);
}

void TCpuDrawing::Clear() {
  std::fill(Pixels_.begin(), Pixels_.end(), ClearColour_);
}

void TCpuDrawing::FillPolygon(std::span<const TPoint> points) {
  if (points.size() < 3) return;
  std::vector<float> crossings;
  for (int row = 0; row < H_; ++row) {
    const float cy = static_cast<float>(row) + 0.5f;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const TPoint a{Ox_ + points[i].X, Oy_ + points[i].Y};
      const TPoint& next = points[(i + 1) % points.size()];
      const TPoint b{Ox_ + next.X, Oy_ + next.Y};
      if ((a.Y <= cy) != (b.Y <= cy))
        crossings.push_back(a.X + (cy - a.Y) / (b.Y - a.Y) * (b.X - a.X));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const int from = std::max(FirstCentreFrom(crossings[i]), 0);
      const int to = std::min(FirstCentreFrom(crossings[i + 1]), W_);
      if (from < to) std::fill(Row(row) + from, Row(row) + to, Colour_);
    }
  }
}

void TCpuDrawing::Present() {
  SelectPixelUnits(W_, H_);
  glPixelZoom(1, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glRasterPos2i(0, H_);  // the bottom-left corner: the image's first row is the bottom one
  if (W_ > 0 && H_ > 0) glDrawPixels(W_, H_, GL_BGRA, GL_UNSIGNED_BYTE, Pixels_.data());
  Canvas_.SwapBuffers();
}
