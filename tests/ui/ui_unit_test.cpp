// What the window computes without a display: the element count check and the views' drawing.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/array_views.h"
#include "ui/element_count.h"

namespace {

// Accepted exactly when the trimmed text is empty or 1 to 8 ASCII digits, for a million random
// texts made of the characters that matter: digits, blanks and control codes, signs, letters, and
// multi-byte UTF-8 (full-width digits, umlauts).
TEST(ElementCount, PropertyOverAMillionTexts) {
  const std::vector<std::string> pieces = {
      "0",    "1",   "5", "9", " ", "\t", "\n",           std::string(1, '\0'),
      "\x1f", "-",   "+", "a", "Z", ".",  "\xef\xbc\x91", "\xc3\xa4",
      "\x7f", "\xff"};
  std::mt19937 random(20261214);
  for (int round = 0; round < 1000000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 13);
    for (int i = 0; i < length; ++i)
      text += pieces[random() % pieces.size()];

    const TElementCount result = CheckElementCount(text);
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
      ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
      --end;
    const std::string trimmed = text.substr(begin, end - begin);
    ASSERT_EQ(result.Trimmed, trimmed);
    const bool digitsOnly = trimmed.find_first_not_of("0123456789") == std::string::npos;
    const bool accepted = digitsOnly && trimmed.size() <= 8;
    ASSERT_EQ(!result.Error.has_value(), accepted) << text;
    if (accepted) {
      ASSERT_EQ(result.Count, trimmed.empty() ? 0 : std::stoi(trimmed));
    } else if (trimmed[0] == '-') {
      ASSERT_EQ(*result.Error, "Elenemtanzahl darf nicht negativ sein!");
    } else if (!digitsOnly) {
      ASSERT_EQ(*result.Error, "\"" + trimmed + "\" ist keine g\u00fcltige Zahl!");
    } else {
      ASSERT_EQ(*result.Error, "Elementanzahl ist zu gro\u00df!");
    }
  }
}

// A drawing layer that notes what is drawn.
class TRecordingDrawing : public TDrawing {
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

TEST(PlotView, DrawsOneSquarePerCentrePixelAndNothingOutsideTheCanvas) {
  std::vector<uint8_t> bits;
  // Tiny canvases, including ones less than 10 pixels wide or high: every square that is drawn
  // lies on the canvas (ASan watches the bitset).
  for (int w = 0; w <= 14; ++w) {
    for (int h = 0; h <= 14; ++h) {
      for (int32_t n : {1, 2, 3, 50}) {
        std::vector<int32_t> a(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
          a[i] = (i * 7) % n;
        TRecordingDrawing drawing;
        DrawPlot(drawing, w, h, a, bits);
        EXPECT_EQ(bits.size(), static_cast<size_t>(w * h / 8 + 1));
        EXPECT_EQ(drawing.Presented, 1);
        for (const auto& r : drawing.Rectangles) {
          ASSERT_GE(r.X + 1, 0) << w << "x" << h << " n " << n;
          ASSERT_LT(r.X + 1, w) << w << "x" << h << " n " << n;
          ASSERT_GE(r.Y + 1, 0) << w << "x" << h << " n " << n;
          ASSERT_LT(r.Y + 1, h) << w << "x" << h << " n " << n;
        }
      }
    }
  }
  // Many elements on few pixels: one square per centre pixel.
  std::vector<int32_t> many(100000, 0);
  TRecordingDrawing drawing;
  DrawPlot(drawing, 110, 60, many, bits);
  EXPECT_EQ(drawing.Rectangles.size(), 101u);  // columns 0..100 of value 0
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
