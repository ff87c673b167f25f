// SPDX-License-Identifier: GPL-3.0-or-later
// The two views read back from the screen.

#include <gtest/gtest.h>
#include <wx/panel.h>

#include <GL/gl.h>

#include "engine/filling.h"
#include "engine/random.h"
#include "gui_harness.h"
#include "sanitizers.h"
#include "ui/cpu_drawing.h"
#include "ui/panel_canvas.h"

namespace {

using Views = GuiTest;

// The 3 x 3 square centred on (cx, cy) is dark.
void ExpectSquare(const TImage& image, int cx, int cy) {
  for (int y = cy - 1; y <= cy + 1; ++y) {
    for (int x = cx - 1; x <= cx + 1; ++x)
      EXPECT_EQ(image.At(x, y), Dark) << x << ", " << y;
  }
}

TEST_F(Views, AnEmptySnapshotShowsOnlyTheBackground) {
  Frame->ShowSnapshot({}, -1, -1);
  const TImage plot = ReadCanvas(Frame->PaintPanelCanvas);
  const TImage strip = ReadCanvas(Frame->ArrowPanelCanvas);
  EXPECT_GT(plot.W, 100);
  EXPECT_EQ(plot.Count(Background), static_cast<size_t>(plot.W) * plot.H);
  EXPECT_EQ(strip.H, 10);
  EXPECT_EQ(strip.Count(Background), static_cast<size_t>(strip.W) * strip.H);
}

TEST_F(Views, TwoSortedElementsSitInOppositeCorners) {
  Frame->ShowSnapshot({0, 1}, -1, 2);  // neither marker within 0..1
  const TImage plot = ReadCanvas(Frame->PaintPanelCanvas);
  ExpectSquare(plot, 5, plot.H - 5);
  ExpectSquare(plot, plot.W - 5, 5);
  EXPECT_EQ(plot.Count(Dark), 18u);
  EXPECT_EQ(plot.Count(Background), static_cast<size_t>(plot.W) * plot.H - 18);
  const TImage strip = ReadCanvas(Frame->ArrowPanelCanvas);
  EXPECT_EQ(strip.Count(Red), 0u);
}

TEST_F(Views, ASortedArrayRisesAndAReversedOneFalls) {
  std::vector<int32_t> values(1000);
  for (int32_t i = 0; i < 1000; ++i)
    values[i] = i;
  Frame->ShowSnapshot(values, 0, 999);
  TImage plot = ReadCanvas(Frame->PaintPanelCanvas);
  ExpectSquare(plot, 5, plot.H - 5);
  ExpectSquare(plot, plot.W - 5, 5);
  ExpectSquare(plot, 5 + (plot.W - 10) / 2, plot.H - 5 - (plot.H - 10) / 2);
  std::reverse(values.begin(), values.end());
  Frame->ShowSnapshot(values, 0, 999);
  plot = ReadCanvas(Frame->PaintPanelCanvas);
  ExpectSquare(plot, 5, 5);
  ExpectSquare(plot, plot.W - 5, plot.H - 5);
}

TEST_F(Views, MarkersAreRedArrowsUnderTheirPositions) {
  Frame->ShowSnapshot({0, 1, 2}, 0, -1);
  const TImage one = ReadCanvas(Frame->ArrowPanelCanvas);
  // The apex touches the top edge at column 5 (its first whole pixel is in row 1), the base spans
  // the bottom row.
  EXPECT_EQ(one.At(5, 1), Red);
  EXPECT_EQ(one.At(5, 0), Background);
  EXPECT_EQ(one.At(5, 9), Red);
  EXPECT_EQ(one.At(1, 9), Red);
  EXPECT_EQ(one.At(12, 9), Background);
  EXPECT_GT(one.Count(Red), 30u);

  Frame->ShowSnapshot({0, 1, 2}, 0, 0);  // both markers on one position: one arrow
  const TImage same = ReadCanvas(Frame->ArrowPanelCanvas);
  EXPECT_EQ(same.Rgb, one.Rgb);

  Frame->ShowSnapshot({0, 1, 2}, 0, 2);
  const TImage two = ReadCanvas(Frame->ArrowPanelCanvas);
  EXPECT_EQ(two.Count(Red), 2 * one.Count(Red));
  EXPECT_EQ(two.At(two.W - 5, 1), Red);

  Frame->ShowSnapshot({0, 1, 2}, -1, 3);  // outside 0..n-1: nothing
  EXPECT_EQ(ReadCanvas(Frame->ArrowPanelCanvas).Count(Red), 0u);
}

TEST_F(Views, ASingleElementStandsAtPositionZero) {
  Frame->ShowSnapshot({0}, 0, 0);
  const TImage plot = ReadCanvas(Frame->PaintPanelCanvas);
  ExpectSquare(plot, 5, plot.H - 5);
  EXPECT_EQ(plot.Count(Dark), 9u);
  const TImage strip = ReadCanvas(Frame->ArrowPanelCanvas);
  EXPECT_EQ(strip.At(5, 1), Red);
}

}  // namespace

namespace {

// Ten million elements under a sanitizer take minutes and find nothing a million would not.
#ifdef TAUSCHWERK_SANITIZED
constexpr int32_t Largest = 1000000;
#else
constexpr int32_t Largest = 10000000;
#endif

TEST_F(Views, ThePlotInMemoryMatchesOpenGLQuadsPixelForPixel) {
  const wxSize sizes[] = {{780, 450}, {641, 479}, {333, 101}, {17, 13}, {9, 7}, {3, 2}};
  for (const wxSize& size : sizes) {
    TLoosePlot plot(Frame, size);
    std::vector<int32_t> counts = {0, 1, 2, 10, 1000, 1000000};
    if (Largest > counts.back()) counts.push_back(Largest);
    for (int32_t n : counts) {
      for (int32_t order : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message()
                     << size.x << "x" << size.y << ", n " << n << ", order " << order);
        SeedRandom(n + order);
        const TIntArray a = MakeElements(n, EOrders::Create(order));
        Frame->ShowSnapshot(std::vector<int32_t>(a.begin(), a.end()), -1, -1);
        const TImage quads = plot.Paint(std::make_unique<TGlDrawing>(*plot.Canvas));
        const TImage memory = plot.Paint(std::make_unique<TCpuDrawing>(*plot.Canvas));
        ASSERT_EQ(memory.W, size.x);
        ASSERT_EQ(memory.H, size.y);
        ASSERT_TRUE(memory.Rgb == quads.Rgb);
        if (n >= 2 && size.y > 100) {
          EXPECT_GT(memory.Count(Dark), 9u);
        }
      }
    }
  }
  // On the window's own plot, whose centres a tick finds while it copies the run's array.
  TPaintPanelCanvas* own = Frame->PaintPanelCanvas;
  for (int32_t order : {0, 2}) {
    SeedRandom(order);
    TIntArray a = MakeElements(Largest, EOrders::Create(order));
    Frame->RefreshArray(a, -1, -1);
    const TImage quads = PaintThrough(own, std::make_unique<TGlDrawing>(*own));
    const TImage memory = PaintThrough(own, std::make_unique<TCpuDrawing>(*own));
    ASSERT_TRUE(memory.Rgb == quads.Rgb) << "order " << order;
    EXPECT_GT(memory.Count(Dark), 1000u);
  }
}

}  // namespace

namespace {

// Fills the canvas's back buffer, from which the next frame is presented, with one colour.
void FillBackBuffer(wxGLCanvas* canvas, float r, float g, float b) {
  wxGLContext context(canvas);
  canvas->SetCurrent(context);
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
}

// The image in memory reaches the screen whatever textures the driver gives: one, a tile of them
// where the canvas is larger than the largest texture (older drivers allow 4096 pixels, less than a
// full screen on a 4K or multi-monitor desktop), or none at all.
TEST_F(Views, ThePlotInMemoryMatchesOpenGLQuadsWhateverTheLargestTexture) {
  TLoosePlot plot(Frame, {641, 479});
  SeedRandom(5);
  const TIntArray a = MakeElements(100000, EOrders::Random);
  Frame->ShowSnapshot(std::vector<int32_t>(a.begin(), a.end()), -1, -1);
  const TImage quads = plot.Paint(std::make_unique<TGlDrawing>(*plot.Canvas));
  ASSERT_GT(quads.Count(Dark), 1000u);
  for (int most : {1 << 30, 479, 256, 100, 0}) {
    SCOPED_TRACE(testing::Message() << "textures of at most " << most << " pixels");
    FillBackBuffer(plot.Canvas, 1, 0, 0);  // what the paint does not draw stays red
    auto memory = std::make_unique<TCpuDrawing>(*plot.Canvas);
    memory->LimitTextureSize(most);
    ASSERT_TRUE(plot.Paint(std::move(memory)).Rgb == quads.Rgb);
  }
}

}  // namespace
