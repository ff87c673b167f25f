// SPDX-License-Identifier: GPL-3.0-or-later
// The two views read back from the screen.

#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

#include "engine/filling.h"
#include "engine/random.h"
#include "gui_harness.h"
#include "sanitizers.h"
#include "ui/border_size.h"
#include "ui/cpu_drawing.h"
#include "ui/panel_canvas.h"

#include <X11/Xlib.h>  // after wx: its macros (None, Bool) would meet wx's names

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

// The plot of n elements in the given orders on a loose canvas of the given size, painted through
// OpenGL quads and in memory, is the same image.
void ExpectTheSameAsQuads(TTestFrame* frame, wxSize size, std::span<const int32_t> counts,
                          std::span<const int32_t> orders) {
  TLoosePlot plot(frame, size);
  for (int32_t n : counts) {
    for (int32_t order : orders) {
      SCOPED_TRACE(testing::Message()
                   << size.x << "x" << size.y << ", n " << n << ", order " << order);
      SeedRandom(n + order);
      const TIntArray a = MakeElements(n, EOrders::Create(order));
      frame->ShowSnapshot(std::vector<int32_t>(a.begin(), a.end()), -1, -1);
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

TEST_F(Views, ThePlotInMemoryMatchesOpenGLQuadsPixelForPixel) {
  const wxSize sizes[] = {{780, 450}, {641, 479}, {333, 101}, {17, 13}, {9, 7}, {3, 2}};
  std::vector<int32_t> counts = {0, 1, 2, 10, 1000, 1000000};
  if (Largest > counts.back()) counts.push_back(Largest);
  const int32_t orders[] = {0, 1, 3};
  for (const wxSize& size : sizes) {
    ExpectTheSameAsQuads(Frame, size, counts, orders);
    if (HasFatalFailure()) return;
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

// A full screen of 3840 x 2160: the strips' pieces in the canvas's height and the columns' scale
// at their widest. The ctest views_4k runs it on a display of that size.
TEST_F(Views, ThePlotInMemoryMatchesOpenGLQuadsOnA4kCanvas) {
  const wxSize size(3840, 2160);
  const wxSize display = wxGetDisplaySize();
  if (display.x < size.x || display.y < size.y) GTEST_SKIP() << "a display of 3840x2160 runs it";
  const int32_t counts[] = {2, 1000, 1000000, Largest};
  const int32_t orders[] = {0, 2, 3};
  ExpectTheSameAsQuads(Frame, size, counts, orders);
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

namespace {

// Paints the canvas again through the layer it has, and reads the image back.
TImage PaintAgain(wxGLCanvas* canvas) {
  canvas->Refresh(false);
  canvas->Update();
  Pump(std::chrono::milliseconds(5));
  return ReadCanvas(canvas);
}

// A layer of the test's own on a plot canvas, which tells what the paints sent.
TCpuDrawing& CountingLayer(TPaintPanelCanvas* canvas) {
  auto layer = std::make_unique<TCpuDrawing>(*canvas);
  TCpuDrawing& counting = *layer;
  canvas->SetDrawing(std::move(layer));
  return counting;
}

// After writes in a few elements, the tick's paint sends the columns of those elements' squares
// alone, and shows what a whole paint shows.
TEST_F(Views, APaintSendsOnlyTheColumnsThatChanged) {
  constexpr int32_t N = 500;  // fewer than the columns: each element's squares have columns of
                              // their own, and a value moved far changes them
  std::vector<size_t> run(21);
  std::iota(run.begin(), run.end(), 100);
  const struct {
    const char* What;
    std::vector<size_t> Written;
  } cases[] = {{"none", {}}, {"one", {250}}, {"three apart", {3, 240, 497}}, {"a run", run}};
  TPaintPanelCanvas* canvas = Frame->PaintPanelCanvas;
  const wxSize size = canvas->PixelSize();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    SeedRandom(N);
    TIntArray a = MakeElements(N, EOrders::Random);
    Frame->RefreshArray(a, -1, -1);
    Frame->RefreshArray(a, -1, -1);  // from here on the snapshot follows the writes
    TCpuDrawing& layer = CountingLayer(canvas);
    PaintAgain(canvas);
    ASSERT_EQ(layer.PixelsSent(), static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
    const std::vector<uint32_t> before = layer.ColumnsSent();
    const TPlotRaster* plot = Frame->Snapshot().PlotFor(size.x, size.y);
    ASSERT_NE(plot, nullptr);
    std::vector<bool> squares(static_cast<size_t>(size.x));  // the written elements' columns
    for (size_t i : c.Written) {
      a[i] = (a[i] + N / 2) % N;
      const int cx = BORDERSIZE + plot->ColumnOf(i);
      for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, size.x - 1); ++x)
        squares[static_cast<size_t>(x)] = true;
    }
    ASSERT_TRUE(Frame->RefreshArray(a, -1, -1));
    ASSERT_EQ(Frame->Snapshot().Refreshed(), TSnapshot::ERefreshed::Written);
    const TImage changed = PaintAgain(canvas);
    size_t columns = 0;
    for (size_t x = 0; x < squares.size(); ++x) {
      if (layer.ColumnsSent()[x] == before[x]) continue;
      ++columns;
      EXPECT_TRUE(squares[x]) << "column " << x;
    }
    EXPECT_EQ(columns > 0, !c.Written.empty());
    EXPECT_TRUE(changed.Rgb == PaintThrough(canvas, std::make_unique<TCpuDrawing>(*canvas)).Rgb);
  }
}

// A paint whose picture has not changed draws nothing, yet the window shows the whole plot after
// another window that covered it has gone: the swap presents the whole back buffer.
TEST_F(Views, AnUncoveredPlotShowsWhole) {
  SeedRandom(9);
  const TIntArray a = MakeElements(100000, EOrders::Random);
  Frame->ShowSnapshot(std::vector<int32_t>(a.begin(), a.end()), -1, -1);
  TPaintPanelCanvas* canvas = Frame->PaintPanelCanvas;
  TCpuDrawing& layer = CountingLayer(canvas);
  const TImage plot = PaintAgain(canvas);
  const wxRect area = canvas->GetScreenRect();
  ASSERT_TRUE(PumpUntil([&] { return GrabScreen(area).Rgb == plot.Rgb; }));
  const size_t sent = layer.PixelsSent();

  // A window of the display's own, which the server fills with red.
  auto* display = static_cast<Display*>(wxGetDisplayInfo().dpy);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xff0000;
  const Window cover = XCreateWindow(
      display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
      static_cast<unsigned>(area.height), 0, CopyFromParent, InputOutput, nullptr,
      CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, cover);
  XFlush(display);
  const size_t pixels = plot.Rgb.size() / 3;
  ASSERT_TRUE(PumpUntil([&] { return GrabScreen(area).Count(0xff0000) == pixels; }));
  XDestroyWindow(display, cover);
  XFlush(display);
  EXPECT_TRUE(PumpUntil([&] { return GrabScreen(area).Rgb == plot.Rgb; }));
  EXPECT_EQ(layer.PixelsSent(), sent);
}

// A canvas that changes size gets the whole plot of its new size from the layer it has.
TEST_F(Views, AResizedPlotIsPaintedWhole) {
  SeedRandom(4);
  const TIntArray a = MakeElements(100000, EOrders::Create(2));
  Frame->ShowSnapshot(std::vector<int32_t>(a.begin(), a.end()), -1, -1);
  TLoosePlot plot(Frame, {641, 479});
  plot.Paint(std::make_unique<TCpuDrawing>(*plot.Canvas));
  const wxSize sizes[] = {{780, 450}, {700, 500}, {641, 479}};
  for (const wxSize& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    plot.Canvas->SetSize(size);
    ASSERT_TRUE(PumpUntil([&] { return Frame->Snapshot().PlotFor(size.x, size.y) != nullptr; }));
    const TImage memory = PaintAgain(plot.Canvas);
    ASSERT_EQ(memory.W, size.x);
    const TImage quads = PaintThrough(plot.Canvas, std::make_unique<TGlDrawing>(*plot.Canvas));
    EXPECT_TRUE(memory.Rgb == quads.Rgb);
    EXPECT_GT(memory.Count(Dark), 1000u);
    plot.Paint(std::make_unique<TCpuDrawing>(*plot.Canvas));  // the next size from this layer
  }
}

}  // namespace
