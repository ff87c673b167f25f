// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class TPlotRaster;
class wxGLCanvas;

// A picture laid over a view's drawing, blended: straight-alpha pixels as the bytes B, G, R, A in
// memory, rows bottom-up as OpenGL counts them, its top-left corner X, Y pixels from the canvas's.
struct TOverlay {
  int X = 0;
  int Y = 0;
  int W = 0;
  int H = 0;
  std::vector<uint32_t> Pixels;
};

// The drawing operations of the two views. Coordinates are in pixels, (0, 0) is the top-left
// corner of the canvas, x grows to the right and y downward; the origin is added to every drawn
// coordinate. Colours are 0..255 per channel, clamped, always opaque.
class TDrawing {
 public:
  struct TPoint {
    float X;
    float Y;
  };

  virtual ~TDrawing() = default;

  virtual void SelectCanvas(int w, int h) = 0;
  void SetOrigin(float ox, float oy) {
    Ox_ = ox;
    Oy_ = oy;
  }
  virtual void SetClearColour(int r, int g, int b) = 0;
  virtual void Clear() = 0;
  virtual void SetColour(int r, int g, int b) = 0;
  // The rectangle with corners (x, y) and (x + width, y + height), after the origin.
  virtual void FillRectangle(float x, float y, float width, float height) = 0;
  // A 3 x 3 rectangle around every centre pixel of the raster, whatever the origin: by default one
  // FillRectangle each; a layer may do it faster with the same pixels.
  virtual void FillCentredSquares(const TPlotRaster& raster);
  // The picture blended over what is drawn when it is presented; null for none. The layer only
  // points to it: it must outlive the next Present.
  void SetOverlay(const TOverlay* overlay) { Overlay_ = overlay; }
  virtual void Present() = 0;

  // Says which OpenGL context is current from now on: a number that no other context of the
  // process ever has, 0 for none. What a layer makes in OpenGL belongs to the context it was made
  // in; a layer destroyed while that context is current deletes it, else it goes with the context.
  virtual void UseContext(uint64_t /*context*/) {}

 protected:
  static float Channel(int value) {
    return static_cast<float>(value < 0 ? 0 : value > 255 ? 255 : value) / 255.0f;
  }

  // Blends the overlay, if any, over the current context's canvas of height h.
  void PresentOverlay(int h) const;

  float Ox_ = 0;
  float Oy_ = 0;
  const TOverlay* Overlay_ = nullptr;
};

// Sets up the current OpenGL context for drawing in pixels on a w x h canvas: (0, 0) top-left, y
// downward, nothing but opaque colour.
void SelectPixelUnits(int w, int h);

// A layer that fills polygons too: the marker strip's arrows.
class TPolygonDrawing : public TDrawing {
 public:
  virtual void FillPolygon(std::span<const TPoint> points) = 0;
};

// Drawing with OpenGL's fixed-function pipeline into the canvas's current context: one quad per
// rectangle, one polygon per polygon.
class TGlDrawing : public TPolygonDrawing {
 public:
  explicit TGlDrawing(wxGLCanvas& canvas) : Canvas_(canvas) {}

  void SelectCanvas(int w, int h) override;
  void SetClearColour(int r, int g, int b) override;
  void Clear() override;
  void SetColour(int r, int g, int b) override;
  void FillRectangle(float x, float y, float width, float height) override;
  void FillPolygon(std::span<const TPoint> points) override;
  void Present() override;

 private:
  wxGLCanvas& Canvas_;
  int H_ = 0;
};
