// SPDX-License-Identifier: GPL-3.0-or-later
#define GL_GLEXT_PROTOTYPES  // glWindowPos2i, of OpenGL 1.4
#include "ui/cpu_drawing.h"

#include <wx/glcanvas.h>

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cassert>

#include "ui/plot_raster.h"
#include "ui/tick.h"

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
  if (!Imaged_ && Rects_.size() < NTick::MostRects) {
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

void TCpuDrawing::FillCentredSquares(const TPlotRaster& raster) {
  assert(raster.W() == W_ && raster.H() == H_);  // DrawPlot selects the raster's canvas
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
        fits = Rects_.size() < NTick::MostRects;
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
  DeleteTextures();
}

void TCpuDrawing::DeleteTextures() {
  if (TextureContext_ == Context_ && Context_ != 0) {
    for (const TTile& tile : Tiles_)
      glDeleteTextures(1, &tile.Texture);
  }
  Tiles_.clear();  // else they belong to another context and go with it
  TextureW_ = 0;
  TextureH_ = 0;
}

bool TCpuDrawing::HaveTextures() {
  if (Context_ == 0) return false;
  if (!Tiles_.empty() && TextureContext_ == Context_ && TextureW_ == W_ && TextureH_ == H_)
    return true;
  DeleteTextures();
  GLint most = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  const int side = std::min(static_cast<int>(most), MostTextureSize_);
  if (side <= 0) return false;
  const int across = (W_ + side - 1) / side;
  const int down = (H_ + side - 1) / side;
  Tiles_.reserve(static_cast<size_t>(across) * static_cast<size_t>(down));
  TextureContext_ = Context_;
  // What went wrong before is not the textures' doing.
  while (glGetError() != GL_NO_ERROR) {
  }
  for (int y = 0; y < H_; y += side) {
    for (int x = 0; x < W_; x += side) {
      TTile tile{0, x, y, std::min(side, W_ - x), std::min(side, H_ - y)};
      glGenTextures(1, &tile.Texture);
      Tiles_.push_back(tile);
      glBindTexture(GL_TEXTURE_2D, tile.Texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tile.W, tile.H, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                   nullptr);
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glGetError() != GL_NO_ERROR) {  // no memory for them, say
    DeleteTextures();
    return false;
  }
  TextureW_ = W_;
  TextureH_ = H_;
  return true;
}

bool TCpuDrawing::DrawTextures() {
  // Each tile's texels from its part of the image, whose first row is the bottom one.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, W_);
  for (const TTile& tile : Tiles_) {
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, tile.X);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, tile.Y);
    glBindTexture(GL_TEXTURE_2D, tile.Texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tile.W, tile.H, GL_BGRA, GL_UNSIGNED_BYTE,
                    Pixels_.data());
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  const bool uploaded = glGetError() == GL_NO_ERROR;
  // Texel for pixel, in the pixel units of the canvas (rows from the top).
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  for (const TTile& tile : Tiles_) {
    const int top = H_ - tile.Y - tile.H;
    const int bottom = H_ - tile.Y;
    glBindTexture(GL_TEXTURE_2D, tile.Texture);
    glBegin(GL_QUADS);
    glTexCoord2i(0, 1);
    glVertex2i(tile.X, top);
    glTexCoord2i(1, 1);
    glVertex2i(tile.X + tile.W, top);
    glTexCoord2i(1, 0);
    glVertex2i(tile.X + tile.W, bottom);
    glTexCoord2i(0, 0);
    glVertex2i(tile.X, bottom);
    glEnd();
  }
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  return uploaded;
}

void TCpuDrawing::DrawImage() {
  if (HaveTextures() && DrawTextures()) return;
  DeleteTextures();  // made anew at the next image
  // The image's first row is the bottom one. A window position is never clipped, where a raster
  // position on the canvas's edge may be, which would drop the whole image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glWindowPos2i(0, 0);
  glDrawPixels(W_, H_, GL_BGRA, GL_UNSIGNED_BYTE, Pixels_.data());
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
  PresentOverlay(H_);
  Canvas_.SwapBuffers();
}
