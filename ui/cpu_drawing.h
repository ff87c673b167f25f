// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "ui/drawing.h"

// Drawing into an image in memory, presented as one texture, texel for pixel, in the canvas's
// current context. For the plot, where a million elements make hundreds of thousands of squares,
// which as one GL quad each would take Mesa's software rasteriser many frames (BM_PlotPaint
// measures both). Rectangles cover exactly the pixels whose centres they contain, as OpenGL's do.
//
// The texture is made once per canvas size and then overwritten: glDrawPixels of the same image
// makes a texture of its own at every call, which Mesa's software rasteriser sometimes takes a
// good part of a frame for, putting the frame behind the ticks. A canvas wider or higher than the
// largest texture the driver allows (4096 on older ones: a full screen on a 4K or multi-monitor
// desktop) takes a tile of textures; where the driver gives no texture at all, the image is drawn
// with glDrawPixels.
//
// A picture of a few rectangles on the background (a plot of millions of random elements is one
// dark rectangle) is kept as the list of them and presented as OpenGL clears of those rectangles,
// without an image, which would cost far more to present.
class TCpuDrawing final : public TDrawing {
 public:
  explicit TCpuDrawing(wxGLCanvas& canvas) : Canvas_(canvas) {}
  // Deletes the textures if their context is current; else they go with the context.
  ~TCpuDrawing() override;

  void SelectCanvas(int w, int h) override;
  void SetClearColour(int r, int g, int b) override { ClearColour_ = Pack(r, g, b); }
  void Clear() override;
  void SetColour(int r, int g, int b) override { Colour_ = Pack(r, g, b); }
  void FillRectangle(float x, float y, float width, float height) override;
  // The squares of a raster of this canvas's size as one dilation of its centres.
  void FillCentredSquares(const TPlotRaster& raster) override;
  void Present() override;
  void UseContext(uint64_t context) override { Context_ = context; }

  // Textures no wider or higher than this, below what OpenGL allows: a test's way to the tiles
  // and, at 0, to the image drawn without a texture.
  void LimitTextureSize(int most) { MostTextureSize_ = most; }

 private:
  // Pixels left + column, top + row for column < width, row < height; clipped to the canvas.
  struct TRect {
    int Left, Top, Right, Bottom;
    uint32_t Colour;
  };
  // The first pixel whose centre lies at or after the coordinate: ceil(coordinate - 0.5), without
  // the library call that std::ceil is where the processor has no rounding instruction.
  static int FirstCentreFrom(float coordinate) {
    const float v = coordinate - 0.5f;
    const auto t = static_cast<int>(v);  // toward zero: already the ceiling below zero
    return t + (static_cast<float>(t) < v ? 1 : 0);
  }
  // A pixel as the bytes B, G, R, A in memory: the layout of the window's own pixels, which
  // the texture then takes without converting them.
  static uint32_t Pack(int r, int g, int b);
  // Rows are kept bottom-up, as OpenGL counts them.
  uint32_t* Row(int y) { return Pixels_.data() + static_cast<size_t>(H_ - 1 - y) * W_; }

  void Fill(const TRect& rect);
  // The image onto the whole canvas: through its textures, or without when there are none.
  void DrawImage();
  // Whether the textures for an image of the canvas's size are there in the current context, made
  // now if need be.
  bool HaveTextures();
  // The image into its textures, and them onto the canvas; false when an upload failed.
  bool DrawTextures();
  void DeleteTextures();
  // From rectangles to the image: the background and the rectangles drawn into it.
  void ToImage();

  wxGLCanvas& Canvas_;
  int W_ = 0;
  int H_ = 0;
  uint32_t Background_ = 0;   // what the canvas was cleared to
  std::vector<TRect> Rects_;  // drawn on the background, while there is no image
  bool Imaged_ = false;       // the picture is in Pixels_
  std::vector<uint32_t> Pixels_;
  std::vector<uint64_t> Covered_;  // per column, the rows that squares cover, a bit each
  // A texture for the pixels X .. X + W - 1 of the rows Y .. Y + H - 1 (counted from the bottom).
  struct TTile {
    unsigned Texture;
    int X, Y, W, H;
  };
  std::vector<TTile> Tiles_;  // covering a TextureW_ x TextureH_ image, in TextureContext_
  uint64_t Context_ = 0;      // the context current while the layer draws; 0: none told
  uint64_t TextureContext_ = 0;
  int TextureW_ = 0;
  int TextureH_ = 0;
  int MostTextureSize_ = INT_MAX;
  uint32_t ClearColour_ = 0;
  uint32_t Colour_ = 0;
};
