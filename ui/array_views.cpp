#include "ui/array_views.h"

#include <algorithm>

namespace {

constexpr int Border = 5;

// The divisor of the scales: n - 1 as a single-precision float, and 1 for a single element,
// which therefore stands at position 0.
float ScaleDivisor(size_t n) {
  return n == 1 ? 1.0f : static_cast<float>(n) - 1.0f;
}

}  // namespace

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
  const double width = w - 2 * Border;
  const double height = h - 2 * Border;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<int32_t>(static_cast<double>(i) / d * width);
    const auto y = static_cast<int32_t>(a[i] / d * height);
    // Only a canvas less than 10 pixels wide or high puts a centre outside itself.
    if (x < 0 || y < 0 || Border + x >= w || y > h - Border) continue;
    const size_t k = static_cast<size_t>(x) * static_cast<size_t>(h) + static_cast<size_t>(y);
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
