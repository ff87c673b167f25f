#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/drawing.h"

// What the two views draw from the window's snapshot, through a drawing layer.

// Bit bit of value (non-zero when set), and value with that bit set; both cut to 8 bits.
inline uint8_t TestBit(uint8_t value, int bit) {
  return static_cast<uint8_t>(value & (1u << bit));
}
inline uint8_t SetBit(uint8_t value, int bit) {
  return static_cast<uint8_t>(value | (1u << bit));
}

// The plot on a w x h canvas: every element a 3 x 3 square centred on (5 + x, h - 5 - y), x and y
// its position and value scaled to the canvas less a border of 5. At most one square per centre
// pixel, tracked in drawnPixels (one bit per pixel, column by column), which is reused between
// paints. A single element stands at position 0; on a canvas too small to hold a point the point
// is left out.
void DrawPlot(TDrawing& drawing, int w, int h, std::span<const int32_t> a,
              std::vector<uint8_t>& drawnPixels);

// The marker strip on a w x h canvas: a red triangle under each of the positions l and r that lie
// within 0..n - 1, on the plot's horizontal scale.
void DrawMarkers(TDrawing& drawing, int w, int h, size_t n, int32_t l, int32_t r);
