// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/cpu_drawing.h"

#include <wx/glcanvas.h>

#include <GL/gl.h>

#include <algorithm>
#include <bit>

#include "ui/plot_raster.h"

// Last: Xlib defines names (None, Status, Bool) that other headers use.
#include <GL/glx.h>

uint32_t TCpuDrawing::Pack(int r, int g, int b) {
  auto channel = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  static_assert(std::endian::native == std::endian::little);
  return channel(b) | channel(g) << 8 | channel(r) << 16 | 0xffu << 24;
}

void TCpuDrawing::SelectCanvas(int w, int h) {
  W_ = std::max(w, 0);
  H_ = std::max(h, 0);
}

void TCpuDrawing::Clear() {
  Background_ = ClearColour_;
  Rects_.clear();
  Imaged_ = false;
}

void TCpuDrawing::FillRectangle(float x, float y, float width, float height) {
  const TRect rect{std::max(FirstCentreFrom(Ox_ + x), 0), std::max(FirstCentreFrom(Oy_ + y), 0),
                   std::min(FirstCentreFrom(Ox_ + x + width), W_),
                   std::min(FirstCentreFrom(Oy_ + y + height), H_), Colour_};
  if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return;
  if (!Imaged_ && Rects_.size() < MostRects) {
    Rects_.push_back(rect);
    return;
  }
  ToImage();
  Fill(rect);
}

void TCpuDrawing::Fill(const TRect& rect) {
  for (int row = rect.Top; row < rect.Bottom; ++row)
    std::fill(Row(row) + rect.Left, Row(row) + rect.Right, rect.Colour);
}

void TCpuDrawing::ToImage() {
  if (Imaged_) return;
  Pixels_.assign(static_cast<size_t>(W_) * H_, Background_);
  for (const TRect& rect : Rects_)
    Fill(rect);
  Rects_.clear();
  Imaged_ = true;
}

void TCpuDrawing::FillPolygon(std::span<const TPoint> points) {
  if (points.size() < 3) return;
  ToImage();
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
  const auto w = static_cast<size_t>(W_);
  // Row H_ and beyond lie outside the canvas; a square may reach one row past its centre.
  const uint64_t lastWordRows =
      H_ % 64 == 0 ? 0 : ~uint64_t{0} >> (64 - H_ % 64);  // the last word holds H_ % 64 rows
  // The rows that squares cover, column by column (word j of column cx at j * w + cx): the centres
  // of the column and its two neighbours, spread by a row up and down.
  Covered_.resize(words * w);
  for (size_t cx = 0; cx < w; ++cx) {
    auto spread = [&](size_t j) {
      uint64_t any = raster.Column(static_cast<int>(cx))[j];
      if (cx > 0) any |= raster.Column(static_cast<int>(cx - 1))[j];
      if (cx + 1 < w) any |= raster.Column(static_cast<int>(cx + 1))[j];
      return any;
    };
    uint64_t before = 0;
    uint64_t here = spread(0);
    for (size_t j = 0; j < words; ++j) {
      const uint64_t after = j + 1 < words ? spread(j + 1) : 0;
      uint64_t covered = here | here << 1 | here >> 1 | before >> 63 | after << 63;
      if (j + 1 == words) covered &= lastWordRows;
      Covered_[j * w + cx] = covered;
      before = here;
      here = after;
    }
  }
  auto column = [&](size_t cx, size_t j) { return Covered_[j * w + cx]; };

  // As rectangles: neighbouring columns that cover the same rows make one per run of rows.
  if (!Imaged_) {
    const size_t kept = Rects_.size();
    bool fits = true;
    for (size_t cx = 0; cx < w && fits;) {
      size_t end = cx + 1;
      auto same = [&](size_t other) {
        for (size_t j = 0; j < words; ++j) {
          if (column(other, j) != column(cx, j)) return false;
        }
        return true;
      };
      while (end < w && same(end))
        ++end;
      for (int row = 0; row < H_ && fits;) {
        const auto bitAt = [&](int r) {
          return (column(cx, static_cast<size_t>(r) / 64) >> (r % 64) & 1) != 0;
        };
        if (!bitAt(row)) {
          ++row;
          continue;
        }
        const int top = row;
        while (row < H_ && bitAt(row))
          ++row;
        fits = Rects_.size() < MostRects;
        if (fits) {
          Rects_.push_back({static_cast<int>(cx), top, static_cast<int>(end), row, Colour_});
        }
      }
      cx = end;
    }
    if (fits) return;
    Rects_.resize(kept);
  }
  // Into the image, row by row as it lies in memory.
  ToImage();
  for (int cy = 0; cy < H_; ++cy) {
    uint32_t* line = Row(cy);
    const uint64_t* covered = Covered_.data() + static_cast<size_t>(cy) / 64 * w;
    const int bit = cy % 64;
    for (size_t cx = 0; cx < w; ++cx) {
      if ((covered[cx] >> bit & 1) != 0) line[cx] = Colour_;
    }
  }
}

TCpuDrawing::~TCpuDrawing() {
  if (Texture_ != 0 && glXGetCurrentContext() == TextureContext_) glDeleteTextures(1, &Texture_);
}

void TCpuDrawing::DrawImage() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (Texture_ == 0 || glXGetCurrentContext() != TextureContext_) {
    glGenTextures(1, &Texture_);
    TextureContext_ = glXGetCurrentContext();
    TextureW_ = 0;
  }
  glBindTexture(GL_TEXTURE_2D, Texture_);
  if (TextureW_ != W_ || TextureH_ != H_) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W_, H_, 0, GL_BGRA, GL_UNSIGNED_BYTE, Pixels_.data());
    TextureW_ = W_;
    TextureH_ = H_;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W_, H_, GL_BGRA, GL_UNSIGNED_BYTE, Pixels_.data());
  }
  // Texel for pixel, in the pixel units of the canvas (rows from the top); the image's first row
  // is the bottom one.
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);
  glTexCoord2i(0, 1);
  glVertex2i(0, 0);
  glTexCoord2i(1, 1);
  glVertex2i(W_, 0);
  glTexCoord2i(1, 0);
  glVertex2i(W_, H_);
  glTexCoord2i(0, 0);
  glVertex2i(0, H_);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void TCpuDrawing::Present() {
  SelectPixelUnits(W_, H_);
  if (Imaged_) {
    if (W_ > 0 && H_ > 0) DrawImage();
  } else {
    auto clearTo = [](uint32_t colour) {
      glClearColor(Channel(static_cast<int>(colour >> 16 & 255)),
                   Channel(static_cast<int>(colour >> 8 & 255)),
                   Channel(static_cast<int>(colour & 255)), 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    };
    clearTo(Background_);
    glEnable(GL_SCISSOR_TEST);
    for (const TRect& rect : Rects_) {
      // OpenGL counts rows from the bottom.
      glScissor(rect.Left, H_ - rect.Bottom, rect.Right - rect.Left, rect.Bottom - rect.Top);
      clearTo(rect.Colour);
    }
    glDisable(GL_SCISSOR_TEST);
  }
  Canvas_.SwapBuffers();
}
