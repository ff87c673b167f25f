// SPDX-License-Identifier: GPL-3.0-or-later
#define GL_GLEXT_PROTOTYPES  // glWindowPos2i, of OpenGL 1.4
#include "ui/cpu_drawing.h"

#include <wx/glcanvas.h>

#include <GL/gl.h>

#include <algorithm>
#include <bit>

#include "ui/plot_raster.h"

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

void TCpuDrawing::FillCentredSquares(const TPlotRaster& raster) {
  if (raster.W() != W_ || raster.H() != H_) {
    TDrawing::FillCentredSquares(raster);
    return;
  }
  const size_t words = raster.Words();
  Spread_.resize(words);
  // Row H_ and beyond lie outside the canvas; a square may reach one row past its centre.
  const uint64_t lastWordRows =
      H_ % 64 == 0 ? 0 : ~uint64_t{0} >> (64 - H_ % 64);  // the last word holds H_ % 64 rows
  for (int cx = 0; cx < W_; ++cx) {
    // The centres of this column and its two neighbours ...
    const std::span<const uint64_t> centre = raster.Column(cx);
    for (size_t j = 0; j < words; ++j) {
      uint64_t any = centre[j];
      if (cx > 0) any |= raster.Column(cx - 1)[j];
      if (cx + 1 < W_) any |= raster.Column(cx + 1)[j];
      Spread_[j] = any;
    }
    // ... spread by a row up and down give the pixels of the column that squares cover.
    for (size_t j = 0; j < words; ++j) {
      uint64_t covered = Spread_[j] | Spread_[j] << 1 | Spread_[j] >> 1;
      if (j > 0) covered |= Spread_[j - 1] >> 63;
      if (j + 1 < words) covered |= Spread_[j + 1] << 63;
      if (j + 1 == words) covered &= lastWordRows;
      for (; covered != 0; covered &= covered - 1) {
        const auto cy = static_cast<int>(j * 64) + std::countr_zero(covered);
        Row(cy)[cx] = Colour_;
      }
    }
  }
}

void TCpuDrawing::Present() {
  SelectPixelUnits(W_, H_);
  glPixelZoom(1, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // The image's first row is the bottom one. A window position is never clipped, where a raster
  // position on the canvas's edge may be, which would drop the whole image.
  glWindowPos2i(0, 0);
  if (W_ > 0 && H_ > 0) glDrawPixels(W_, H_, GL_BGRA, GL_UNSIGNED_BYTE, Pixels_.data());
  Canvas_.SwapBuffers();
}
