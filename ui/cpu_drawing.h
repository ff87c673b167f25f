// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/drawing.h"

// Drawing made in memory and presented through a texture, texel for pixel, in the canvas's current
// context. For the plot, where a million elements make hundreds of thousands of squares, which as
// one GL quad each would take Mesa's software rasteriser many frames (BM_PlotPaint measures both).
// Rectangles cover exactly the pixels whose centres they contain, as OpenGL's do.
//
// The picture is kept as what was drawn, not as pixels: its rectangles, and the squares as the rows
// they cover in each column, a bit per pixel. Its pixels are made only where they are presented,
// a strip at a time in a texture of NTick::StripColumns columns (or in tiles of it, where the
// driver allows no texture that high; with glDrawPixels where it gives no texture at all): an
// image of the whole canvas and a texture of it would each grow with the screen, past the
// program's memory budget on a 4K one (bench/memory.sh measures it).
//
// Presented is only what differs from the picture the back buffer holds: the columns whose covered
// rows changed, over the rows that changed in them (a Bozosort of a thousand elements changes a
// few dozen columns in a tick). The back buffer holds the last picture where the swap keeps it
// (a configuration with GLX_SWAP_COPY_OML, or a buffer age of 1) in the same context on a canvas of
// the same size; elsewhere the whole picture is presented. The swap itself always presents the
// whole back buffer, so that the window is whole after any paint, an uncovering's too.
//
// A picture of a few rectangles on the background (a plot of millions of random elements is one
// dark rectangle) is presented as OpenGL clears of those rectangles, which cost far less.
class TCpuDrawing final : public TDrawing {
 public:
  explicit TCpuDrawing(wxGLCanvas& canvas) : Canvas_(canvas) {}
  // Deletes the texture if its context is current; else it goes with the context.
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
  // and, at 0, to the picture drawn without a texture.
  void LimitTextureSize(int most) { MostTextureSize_ = most; }
  // What the presents have sent to the driver since the layer was made: the pixels, and for each
  // column of the canvas how many strips held it (the tests tell what a tick sends by them).
  size_t PixelsSent() const { return PixelsSent_; }
  const std::vector<uint32_t>& ColumnsSent() const { return ColumnsSent_; }

 private:
  // Pixels left + column, top + row for column < width, row < height; clipped to the canvas.
  struct TRect {
    int Left, Top, Right, Bottom;
    uint32_t Colour;
    bool operator==(const TRect&) const = default;
  };
  // One thing drawn: a rectangle, or the squares whose rows Squares gives (an index into the
  // picture's Covered), in the rectangle's colour.
  static constexpr size_t NoSquares = SIZE_MAX;
  struct TDrawn {
    TRect Rect;
    size_t Squares;
  };
  // A picture as drawn since the clear, in order.
  struct TPicture {
    int W = 0;
    int H = 0;
    uint32_t Background = 0;
    std::vector<TDrawn> Drawn;
    // Per set of squares, word j of column cx at j * W + cx: the rows its squares cover, a bit
    // each.
    std::vector<uint64_t> Covered;
    // Whether the picture is a few rectangles, presented as clears.
    bool Cleared() const;
  };
  // A part of the canvas to present, as a rectangle.
  using TPart = TRect;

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
  // Appends to parts what differs between the squares covering before and now; false where more
  // parts than that are worth it would come (the whole canvas is cheaper then).
  bool AddChangedParts(const uint64_t* before, const uint64_t* now);
  // The parts of the picture that differ from the one the back buffer holds, into Parts_; false
  // where the whole picture is to be presented.
  bool FindChangedParts();
  // Whether the back buffer holds the picture presented last.
  bool BackBufferKept();
  // Whether the current context's swap keeps the back buffer: asked of GLX once per context, the
  // buffer's age at every paint.
  bool SwapKeepsBackBuffer();
  void PresentClears() const;
  // The parts of Parts_ made in the strip and drawn from it.
  void PresentParts();
  // The picture's pixels of part (clipped to the strip) into the strip at column x, rows bottom-up.
  void MakePixels(const TPart& part, int x);
  // The strip's parts made so far drawn onto the canvas, through the texture or without.
  void DrawStrip();
  // Whether the texture for the strip is there in the current context, made now if need be.
  bool HaveTexture();
  void DeleteTexture();

  wxGLCanvas& Canvas_;
  int W_ = 0;
  int H_ = 0;
  TPicture Picture_;        // being drawn
  TPicture Shown_;          // the one presented last
  bool ShownKept_ = false;  // the back buffer may hold Shown_, in ShownContext_
  uint64_t ShownContext_ = 0;
  std::vector<TPart> Parts_;  // to present
  // Where the last frame blended an overlay over the picture: the back buffer holds it there on
  // top of Shown_, so the next paint draws the picture there again before it blends anew.
  std::optional<TPart> Overlaid_;
  std::vector<uint8_t> ChangedColumns_;  // per column of the canvas, whether its squares changed
  // The strip: StripW_ x StripH_ pixels, rows bottom-up, and the parts placed in it, each at a
  // column of the strip.
  struct TPlaced {
    TPart Part;
    int X;
  };
  std::vector<uint32_t> Strip_;
  std::vector<TPlaced> Placed_;
  int StripW_ = 0;
  int StripH_ = 0;
  int StripUsed_ = 0;     // columns of the strip taken
  unsigned Texture_ = 0;  // of the strip's size, in TextureContext_; 0: none
  int TextureW_ = 0;
  int TextureH_ = 0;
  uint64_t Context_ = 0;  // the context current while the layer draws; 0: none told
  uint64_t TextureContext_ = 0;
  // How the swap of SwapContext_ treats the back buffer.
  enum class ESwap { Unknown, Undefined, Copies, Ages };
  ESwap Swap_ = ESwap::Unknown;
  uint64_t SwapContext_ = 0;
  int MostTextureSize_ = INT_MAX;
  uint32_t ClearColour_ = 0;
  uint32_t Colour_ = 0;
  size_t PixelsSent_ = 0;
  std::vector<uint32_t> ColumnsSent_;
};
