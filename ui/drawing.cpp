// SPDX-License-Identifier: GPL-3.0-or-later
#define GL_GLEXT_PROTOTYPES  // glWindowPos2i, of OpenGL 1.4
#include "ui/drawing.h"

#include <wx/glcanvas.h>

#include <GL/gl.h>

#include <bit>

#include "ui/plot_raster.h"

// Draws the views in canvas pixels through OpenGL's fixed-function pipeline. SelectCanvas sets the
// projection and keeps the height that Present later needs to place the overlay; shapes go to the
// back buffer in between, shifted by the shared origin.
void TDrawing::FillCentredSquares(const TPlotRaster& raster) {
  for (int cx = 0; cx < raster.W(); ++cx) {
    const std::span<const uint64_t> column = raster.Column(cx);
    for (size_t word = 0; word < column.size(); ++word) {
      // Clearing the lowest set bit each round visits set bits only; bit 3 of word 1 gives cy =
      // 67.
      for (uint64_t bits = column[word]; bits != 0; bits &= bits - 1) {
        const auto cy = static_cast<int>(word * 64) + std::countr_zero(bits);
        // FillRectangle adds the origin again, so subtracting it here cancels it; cy = 67 covers
        // rows 66 to 68.
        FillRectangle(static_cast<float>(cx - 1) - Ox_, static_cast<float>(cy - 1) - Oy_, 3, 3);
      }
    }
  }
}

// Window rows count from the bottom: h = 100, Y = 10, H = 20 put the lower edge at 70.
void TDrawing::PresentOverlay(int h) const {
  if (Overlay_ == nullptr || Overlay_->W <= 0 || Overlay_->H <= 0) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // A window position is never clipped, as a raster position on the canvas's edge may be.
  glWindowPos2i(Overlay_->X, h - Overlay_->Y - Overlay_->H);
  glDrawPixels(Overlay_->W, Overlay_->H, GL_BGRA, GL_UNSIGNED_BYTE, Overlay_->Pixels.data());
  glDisable(GL_BLEND);
}

void SelectPixelUnits(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom h and top 0 turn y downward.
  glOrtho(0, w, h, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
}

void TGlDrawing::SelectCanvas(int w, int h) {
  SelectPixelUnits(w, h);
  H_ = h;
}

void TGlDrawing::SetClearColour(int r, int g, int b) {
  glClearColor(Channel(r), Channel(g), Channel(b), 1.0f);
}

void TGlDrawing::Clear() {
  glClear(GL_COLOR_BUFFER_BIT);
}

void TGlDrawing::SetColour(int r, int g, int b) {
  glColor4f(Channel(r), Channel(g), Channel(b), 1.0f);
}

void TGlDrawing::FillRectangle(float x, float y, float width, float height) {
  const float left = Ox_ + x;
  const float top = Oy_ + y;
  glBegin(GL_QUADS);
  glVertex2f(left, top);
  glVertex2f(left + width, top);
  glVertex2f(left + width, top + height);
  glVertex2f(left, top + height);
  glEnd();
}

void TGlDrawing::FillPolygon(std::span<const TPoint> points) {
  // GL_POLYGON is only defined for convex outlines.
  glBegin(GL_POLYGON);
  for (const TPoint& p : points)
    glVertex2f(Ox_ + p.X, Oy_ + p.Y);
  glEnd();
}

void TGlDrawing::Present() {
  // Must precede the swap, which shows the back buffer.
  PresentOverlay(H_);
  Canvas_.SwapBuffers();
}
