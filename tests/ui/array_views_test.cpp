// SPDX-License-Identifier: GPL-3.0-or-later
// The views' drawing without a display: the plot's squares from its raster, and the marker strip.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "allocation_hook.h"
#include "engine/int_array.h"
#include "ui/array_views.h"
#include "ui/plot_raster.h"

namespace {

// A drawing layer that notes what is drawn.
class TRecordingDrawing : public TPolygonDrawing {
 public:
  void SelectCanvas(int w, int h) override {
    W = w;
    H = h;
  }
  void SetClearColour(int, int, int) override {}
  void Clear() override {}
  void SetColour(int, int, int) override {}
  void FillRectangle(float x, float y, float width, float height) override {
    Rectangles.push_back({Ox_ + x, Oy_ + y, width, height});
  }
  void FillPolygon(std::span<const TPoint> points) override {
    Polygons.emplace_back(points.begin(), points.end());
    for (TPoint& p : Polygons.back()) {
      p.X += Ox_;
      p.Y += Oy_;
    }
  }
  void Present() override { ++Presented; }

  struct TRectangle {
    float X, Y, W, H;
  };
  int W = 0;
  int H = 0;
  std::vector<TRectangle> Rectangles;
  std::vector<std::vector<TPoint>> Polygons;
  int Presented = 0;
};

// The squares of the plot as its formula gives them, element by element: the centre of element i
// is (5 + x, h - 5 - y) with x = trunc(i / d * (w - 10)) and y = trunc(A[i] / d * (h - 10)) in
// double precision, d = n - 1 as a float (1 for one element), and values that far off the canvas
// held at 2^30 pixels, which an int holds; the first element of a centre pixel draws, centres
// outside the canvas draw nothing.
std::vector<std::pair<int, int>> ReferenceCentres(int w, int h, const std::vector<int32_t>& a) {
  const double d =
      a.size() == 1 ? 1.0
                    : static_cast<double>(static_cast<float>(static_cast<int64_t>(a.size()) - 1));
  std::vector<std::pair<int, int>> centres;
  std::vector<bool> drawn(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<int32_t>(static_cast<double>(i) / d * (w - 10));
    const auto y = static_cast<int32_t>(std::clamp(a[i] / d * (h - 10), -1e9, 1e9));
    const int cx = 5 + x;
    const int cy = h - 5 - y;
    if (cx < 0 || cx >= w || cy < 0 || cy >= h) continue;
    if (drawn[static_cast<size_t>(cx) * h + cy]) continue;
    drawn[static_cast<size_t>(cx) * h + cy] = true;
    centres.emplace_back(cx, cy);
  }
  std::sort(centres.begin(), centres.end());
  return centres;
}

// The centres of the squares a paint draws from a raster (one 3 x 3 rectangle each).
std::vector<std::pair<int, int>> PaintedCentres(const TPlotRaster& raster) {
  TRecordingDrawing drawing;
  DrawPlot(drawing, raster);
  EXPECT_EQ(drawing.Presented, 1);
  std::vector<std::pair<int, int>> centres;
  for (const auto& r : drawing.Rectangles) {
    EXPECT_EQ(r.W, 3);
    EXPECT_EQ(r.H, 3);
    centres.emplace_back(static_cast<int>(r.X) + 1, static_cast<int>(r.Y) + 1);
  }
  std::sort(centres.begin(), centres.end());  // one colour: the order does not show
  return centres;
}

// The plot's centres made both ways: from a live array while copying it (a tick), and from a
// plain array (a resized canvas). Both must be the same and the copy exact.
std::vector<std::pair<int, int>> DrawnCentres(int w, int h, const std::vector<int32_t>& a) {
  TIntArray live(a.size());
  for (size_t i = 0; i < a.size(); ++i)
    live[i] = a[i];
  std::vector<int32_t> copy(a.size(), -7);
  TPlotRaster ticked;
  ticked.Build(live.data(), copy.data(), a.size(), w, h);
  EXPECT_TRUE(copy == a);
  TPlotRaster redrawn;
  redrawn.Build(a.data(), a.size(), w, h);
  const auto centres = PaintedCentres(ticked);
  EXPECT_EQ(PaintedCentres(redrawn), centres);
  return centres;
}

std::vector<int32_t> RandomValues(std::mt19937& random, int32_t n) {
  std::vector<int32_t> a(static_cast<size_t>(n));
  for (int32_t& v : a)
    v = static_cast<int32_t>(random() % static_cast<uint32_t>(n));
  return a;
}

TEST(PlotView, DrawsTheSquaresOfItsFormula) {
  std::mt19937 random(7);
  // Tiny canvases too: less than 10 pixels wide or high, centres may fall outside.
  for (int w : {0, 1, 3, 6, 9, 10, 11, 14, 101, 780}) {
    for (int h : {0, 2, 5, 6, 9, 10, 13, 61, 450}) {
      for (int32_t n : {0, 1, 2, 3, 50, 1000}) {
        const std::vector<int32_t> a = RandomValues(random, n);
        ASSERT_EQ(DrawnCentres(w, h, a), ReferenceCentres(w, h, a)) << w << "x" << h << ", n " << n;
      }
    }
  }
  // Arrays large enough to be split between the threads of a pass, on the window's canvas and odd ones.
  for (auto [w, h] : {std::pair{914, 514}, {641, 479}, {17, 13}, {9, 7}, {3, 2}}) {
    const std::vector<int32_t> a = RandomValues(random, 1000003);
    ASSERT_EQ(DrawnCentres(w, h, a), ReferenceCentres(w, h, a)) << w << "x" << h;
  }
  // Above 2^24 elements n - 1 is rounded to a float once, not n.
  std::vector<int32_t> sorted(16777219);
  for (size_t i = 0; i < sorted.size(); ++i)
    sorted[i] = static_cast<int32_t>(i);
  EXPECT_EQ(DrawnCentres(781, 451, sorted), ReferenceCentres(781, 451, sorted));
  // Many elements on few pixels: one square per centre pixel.
  const std::vector<int32_t> zeros(100000, 0);
  EXPECT_EQ(DrawnCentres(110, 60, zeros).size(), 101u);  // columns 0..100 of value 0
  // Values outside 0..n - 1, which no run makes, go by the formula too, the farthest too (whose
  // pixel would not fit in an int).
  const std::vector<int32_t> outside = {-5, 0, 9, 3, -100, 30, 2, INT32_MIN, INT32_MAX, 1 << 30};
  for (auto [w, h] : {std::pair{110, 60}, {3, 2}}) {
    EXPECT_EQ(DrawnCentres(w, h, outside), ReferenceCentres(w, h, outside)) << w << "x" << h;
  }
}

// A raster that could not be made is not taken for one that was, neither of the size asked for nor
// of the one before: the paint would draw from it. Each allocation of the build fails in turn, and
// a build afterwards makes it whole.
TEST(PlotView, ARasterWithoutMemoryIsNoneOfItsSize) {
  const std::vector<int32_t> a = {2, 0, 1, 4, 3};
  int failures = 0;
  for (int after = 0;; ++after) {
    SCOPED_TRACE(testing::Message() << "allocation " << after << " fails");
    TPlotRaster raster;
    raster.Build(a.data(), 3, 40, 30);
    ASSERT_TRUE(raster.Matches(3, 40, 30));
    FailAllocation(after);
    bool failed = false;
    try {
      raster.Build(a.data(), a.size(), 700, 500);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    CancelFailingAllocation();
    if (!failed) break;  // every allocation of the build has failed once
    ++failures;
    EXPECT_FALSE(raster.Matches(a.size(), 700, 500));
    EXPECT_FALSE(raster.Matches(3, 40, 30));
    raster.Build(a.data(), a.size(), 700, 500);
    ASSERT_TRUE(raster.Matches(a.size(), 700, 500));
    EXPECT_EQ(PaintedCentres(raster), ReferenceCentres(700, 500, a));
  }
  EXPECT_GE(failures, 4);  // the centres, both scales' tables and the marks at least
}

TEST(MarkerStrip, ArrowsOnThePlotsScale) {
  TRecordingDrawing drawing;
  DrawMarkers(drawing, 210, 10, 3, 1, 5);  // 5 is outside 0..2
  ASSERT_EQ(drawing.Polygons.size(), 1u);
  const auto& arrow = drawing.Polygons[0];
  EXPECT_FLOAT_EQ(arrow[0].X, 5 + 100 - 5);
  EXPECT_FLOAT_EQ(arrow[0].Y, 10);
  EXPECT_FLOAT_EQ(arrow[1].X, 5 + 100 + 5);
  EXPECT_FLOAT_EQ(arrow[2].X, 5 + 100);
  EXPECT_FLOAT_EQ(arrow[2].Y, 0);
  // Not truncated to a whole pixel.
  TRecordingDrawing third;
  DrawMarkers(third, 110, 10, 4, 1, -1);
  EXPECT_FLOAT_EQ(third.Polygons[0][2].X, 5 + 100.0f / 3);
}

}  // namespace
