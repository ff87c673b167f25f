#include "ui/array_views.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int Border = 5;

// The divisor of the scales: n - 1 as a single-precision float, and 1 for a single element,
// which therefore stands at position 0.
float ScaleDivisor(size_t n) {
  return n == 1 ? 1.0f : static_cast<float>(static_cast<int64_t>(n) - 1);
}

}  // namespace

// trunc(v / d * extent) in double precision, for v = 0, 1, 2, ...: per value one multiplication
// and a correction against the exact boundaries of the pixels, not a division. The exact formula
// decides every pixel; this only finds its result faster. The result never falls as v grows, so
// the smallest value of each pixel, found once per paint, is enough to correct the estimate.
class TScale {
 public:
  TScale(double d, int extent) : D_(d), Extent_(extent), Factor_(extent / d) {
    // No elements (d < 0), or a canvas too small to plot on: every value goes the exact way.
    if (!(d > 0) || extent <= 0) return;
    First_.resize(static_cast<size_t>(extent) + 2);
    for (int k = 0; k <= extent + 1; ++k) {
      // The smallest v >= 0 with Exact(v) >= k, from an estimate a step or two away.
      auto v = static_cast<int64_t>(k * d / extent);
      while (v > 0 && Exact(v - 1) >= k)
        --v;
      while (Exact(v) < k)
        ++v;
      First_[static_cast<size_t>(k)] = v;
    }
  }

  int32_t Exact(int64_t v) const {
    return static_cast<int32_t>(static_cast<double>(v) / D_ * Extent_);
  }

  int32_t operator()(int64_t v) const {
    if (First_.empty() || v < 0 || v >= First_.back()) return Exact(v);
    auto k = static_cast<int32_t>(static_cast<double>(v) * Factor_);
    k = std::clamp(k, 0, Extent_);
    while (v < First_[static_cast<size_t>(k)])
      --k;
    while (v >= First_[static_cast<size_t>(k) + 1])
      ++k;
    return k;
  }

 private:
  double D_;
  int Extent_;
  double Factor_;
  std::vector<int64_t> First_;  // First_[k]: the smallest value that gives k or more
};

void DrawPlot(TDrawing& drawing, int w, int h, std::span<const int32_t> a,
              std::vector<uint8_t>& drawnPixels) {
  const size_t bits = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
  drawnPixels.assign(bits / 8 + 1, 0);

  drawing.SelectCanvas(w, h);
  drawing.SetOrigin(Border, static_cast<float>(h - Border));
  drawing.SetClearColour(240, 240, 240);
  drawing.Clear();
  drawing.SetColour(50, 50, 50);

  const double d = ScaleDivisor(a.size());
  const TScale column(d, w - 2 * Border);
  const TScale row(d, h - 2 * Border);
  for (size_t i = 0; i < a.size(); ++i) {
    const int32_t x = column(static_cast<int64_t>(i));
    const int32_t y = row(a[i]);
    // The square's centre pixel; only a canvas less than 10 pixels wide or high can put it
    // outside itself. One bit per centre pixel, a column of h bits per x: x * h + y shifted by
    // the border, which stays within the bitset on any canvas.
    const int32_t cx = Border + x;
    const int32_t cy = h - Border - y;
    if (cx < 0 || cx >= w || cy < 0 || cy >= h) continue;
    const size_t k = static_cast<size_t>(cx) * static_cast<size_t>(h) + static_cast<size_t>(cy);
    uint8_t& byte = drawnPixels[k / 8];
    if (TestBit(byte, static_cast<int>(k % 8)) == 0) {
      drawing.FillRectangle(static_cast<float>(x - 1), static_cast<float>(-y - 1), 3, 3);
      byte = SetBit(byte, static_cast<int>(k % 8));
    }
  }
  drawing.Present();
}

void DrawMarkers(TDrawing& drawing, int w, int h, size_t n, int32_t l, int32_t r) {
  drawing.SelectCanvas(w, h);
  drawing.SetOrigin(Border, 0);
  drawing.SetClearColour(240, 240, 240);
  drawing.Clear();
  drawing.SetColour(230, 0, 0);

  const double d = ScaleDivisor(n);
  for (int32_t p : {l, r}) {
    if (p < 0 || static_cast<size_t>(p) >= n) continue;
    const auto x = static_cast<float>(p / d * (w - 2 * Border));
    const auto half = static_cast<float>(h / 2);
    const auto bottom = static_cast<float>(h);
    const TDrawing::TPoint triangle[] = {{x - half, bottom}, {x + half, bottom}, {x, 0}};
    drawing.FillPolygon(triangle);
  }
  drawing.Present();
}
