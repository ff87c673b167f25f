#include "ui/array_views.h"

#include "ui/cpu_drawing.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

constexpr int Border = BORDERSIZE;

// The divisor of the scales: n - 1 as a single-precision float, and 1 for a single element,
// which therefore stands at position 0.
float ScaleDivisor(size_t n) {
  return n == 1 ? 1.0f : static_cast<float>(static_cast<int64_t>(n) - 1);
}

}  // namespace

void TScale::Reset(double d, int extent) {
  if (d == D_ && extent == Extent_) return;  // the same table again
  D_ = d;
  Extent_ = extent;
  First_.clear();
  Buckets_.clear();
  Shift_ = 0;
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
  // Buckets no wider than the narrowest pixel hold at most one boundary each.
  int64_t narrowest = First_.back();
  for (int k = 1; k <= extent; ++k)
    narrowest = std::min(narrowest, First_[k + 1] - First_[k]);
  while ((int64_t{2} << Shift_) <= narrowest)
    ++Shift_;
  Buckets_.resize(static_cast<size_t>((First_.back() - 1) >> Shift_) + 1);
  int k = 0;
  for (size_t b = 0; b < Buckets_.size(); ++b) {
    const int64_t first = static_cast<int64_t>(b) << Shift_;
    while (first >= First_[k + 1])
      ++k;
    Buckets_[b] = {k, First_[k + 1]};
  }
}

// The plot through any drawing layer; instantiated for the layer in memory too, so that its
// rectangles, hundreds of thousands in a paint, are filled without a virtual call each.
template <class TLayer>
void DrawPlotWith(TLayer& drawing, int w, int h, std::span<const int32_t> a,
                  TPlotBuffers& buffers) {
  drawing.SelectCanvas(w, h);
  drawing.SetOrigin(Border, static_cast<float>(h - Border));
  drawing.SetClearColour(240, 240, 240);
  drawing.Clear();
  drawing.SetColour(50, 50, 50);

  const double d = ScaleDivisor(a.size());
  TScale& column = buffers.Columns;
  TScale& row = buffers.Rows;
  column.Reset(d, w - 2 * Border);
  row.Reset(d, h - 2 * Border);

  // One square per centre pixel. Positions only grow, so the elements of one column come one
  // after another: their centre rows are gathered in a bitset of the column, and the column's
  // squares drawn when the next column begins. All squares have one colour, so the order in which
  // they are drawn does not show.
  std::vector<uint64_t>& rows = buffers.ColumnRows;
  rows.assign(static_cast<size_t>(std::max(h, 0)) / 64 + 1, 0);
  auto drawColumn = [&](int32_t x) {
    const int32_t cx = Border + x;
    const bool inside = cx >= 0 && cx < w;  // outside only on a canvas less than 10 pixels wide
    for (size_t word = 0; word < rows.size(); ++word) {
      for (uint64_t bits = rows[word]; inside && bits != 0; bits &= bits - 1) {
        const auto cy = static_cast<int32_t>(word * 64) + std::countr_zero(bits);
        drawing.FillRectangle(static_cast<float>(x - 1), static_cast<float>(cy - h + Border - 1), 3,
                              3);
      }
      rows[word] = 0;
    }
  };

  // The centre row of a value; outside the canvas only on one less than 10 pixels high.
  const TScale::TLookup rowOf = row.Lookup();
  uint64_t* const rowBits = rows.data();
  auto gather = [&](int32_t value) {
    const int32_t cy = h - Border - rowOf(value);
    if (static_cast<uint32_t>(cy) < static_cast<uint32_t>(h)) {
      rowBits[static_cast<uint32_t>(cy) / 64] |= uint64_t{1} << (static_cast<uint32_t>(cy) % 64);
    }
  };

  const size_t n = a.size();
  const int32_t* values = a.data();
  int32_t gathered = column.Tabled() ? 0 : column.Exact(0);  // the column being gathered
  if (column.Tabled()) {
    // Column x holds the elements from First(x) to First(x + 1) - 1.
    size_t i = 0;
    for (int32_t x = 0; i < n; ++x) {
      const auto end =
          static_cast<size_t>(std::min<int64_t>(column.First(x + 1), static_cast<int64_t>(n)));
      if (i == end) continue;
      if (x != gathered) {
        drawColumn(gathered);
        gathered = x;
      }
      for (; i < end; ++i)
        gather(values[i]);
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      const int32_t x = column.Exact(static_cast<int64_t>(i));
      if (x != gathered) {
        drawColumn(gathered);
        gathered = x;
      }
      gather(values[i]);
    }
  }
  drawColumn(gathered);
  drawing.Present();
}

void DrawPlot(TDrawing& drawing, int w, int h, std::span<const int32_t> a, TPlotBuffers& buffers) {
  if (auto* memory = dynamic_cast<TCpuDrawing*>(&drawing)) {
    DrawPlotWith(*memory, w, h, a, buffers);
  } else {
    DrawPlotWith(drawing, w, h, a, buffers);
  }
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
