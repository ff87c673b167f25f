#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/drawing.h"

// What the two views draw from the window's snapshot, through a drawing layer.

// trunc(v / d * extent) in double precision, as the plot computes positions and values, for
// v = 0, 1, 2, ...; with a table instead of a division per value. The result never falls as v
// grows, so the exact formula, evaluated once per pixel for the first value that reaches it, gives
// the boundaries; values are then looked up in buckets narrower than any pixel's range of values,
// so that each bucket holds at most one boundary.
class TScale {
 public:
  struct TBucket {
    int32_t K;     // the result for the bucket's first value
    int64_t Next;  // the first value that gives K + 1
  };
  // The table as plain values, for the loop over a million elements: the bucket of a value when
  // the value lies within the table (always, for the values of a run), the formula otherwise.
  struct TLookup {
    const TBucket* Buckets;
    uint64_t Count;
    int Shift;
    const TScale* Scale;
    int32_t operator()(int64_t v) const {
      const auto b = static_cast<uint64_t>(v) >> Shift;  // negative values land far beyond
      if (b >= Count) return Scale->Exact(v);
      return Buckets[b].K + (v >= Buckets[b].Next ? 1 : 0);
    }
  };

  // Makes the table for d and extent, unless it has it already. Without a table (no elements,
  // d < 0, or no room, extent <= 0) every value is computed by the formula.
  void Reset(double d, int extent);

  bool Tabled() const { return !Buckets_.empty(); }
  // The smallest value that gives k or more (tabled scales, k = 0 .. extent + 1).
  int64_t First(int k) const { return First_[static_cast<size_t>(k)]; }
  TLookup Lookup() const { return {Buckets_.data(), Buckets_.size(), Shift_, this}; }

  int32_t Exact(int64_t v) const {
    return static_cast<int32_t>(static_cast<double>(v) / D_ * Extent_);
  }

 private:
  double D_ = 0;
  int Extent_ = 0;
  std::vector<int64_t> First_;
  int Shift_ = 0;  // a bucket holds 2^Shift_ values
  std::vector<TBucket> Buckets_;
};

// The margin between a view's edge and its first or last position, in pixels.
constexpr int BORDERSIZE = 5;

// What a plot paint needs besides the drawing, kept from paint to paint: a paint allocates
// nothing, and computes its scales anew only when the element count or the canvas changes.
struct TPlotBuffers {
  TScale Columns;
  TScale Rows;
  std::vector<uint64_t> ColumnRows;  // one bit per centre row of the column being drawn
};

// The plot on a w x h canvas: every element a 3 x 3 square centred on (5 + x, h - 5 - y), x and y
// its position and value scaled to the canvas less a border of 5. At most one square per centre
// pixel. A single element stands at position 0; on a canvas too small to hold a point the point
// is left out.
void DrawPlot(TDrawing& drawing, int w, int h, std::span<const int32_t> a, TPlotBuffers& buffers);

// The marker strip on a w x h canvas: a red triangle under each of the positions l and r that lie
// within 0..n - 1, on the plot's horizontal scale.
void DrawMarkers(TDrawing& drawing, int w, int h, size_t n, int32_t l, int32_t r);
