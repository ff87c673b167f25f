// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/array_views.h"

#include "ui/border_size.h"

namespace {

// Leaves the canvas cleared, with the dark drawing colour set, but shows nothing: the caller must
// still call Present. The clear colour has to be set before Clear, which uses it.
void BeginPlot(TDrawing& drawing, int w, int h) {
  drawing.SelectCanvas(w, h);
  drawing.SetOrigin(BORDERSIZE, static_cast<float>(h - BORDERSIZE));
  drawing.SetClearColour(240, 240, 240);
  drawing.Clear();
  drawing.SetColour(50, 50, 50);
}

}  // namespace

void DrawPlot(TDrawing& drawing, const TPlotRaster& raster) {
  BeginPlot(drawing, raster.W(), raster.H());
  drawing.FillCentredSquares(raster);
  drawing.Present();
}

void DrawEmptyPlot(TDrawing& drawing, int w, int h) {
  BeginPlot(drawing, w, h);
  drawing.Present();
}

void DrawMarkers(TPolygonDrawing& drawing, int w, int h, size_t n, int32_t l, int32_t r) {
  drawing.SelectCanvas(w, h);
  drawing.SetOrigin(BORDERSIZE, 0);
  drawing.SetClearColour(240, 240, 240);
  drawing.Clear();
  drawing.SetColour(230, 0, 0);

  const double d = ScaleDivisor(n);
  for (int32_t p : {l, r}) {
    // With n = 0 both positions are skipped, so the division below is reached only for a non-empty
    // array.
    if (p < 0 || static_cast<size_t>(p) >= n) continue;
    // d is a double, so the quotient keeps its fraction: p / d = 0.5 on a 210 pixel strip gives x
    // = 100, column 105 after the origin's shift.
    const auto x = static_cast<float>(p / d * (w - 2 * BORDERSIZE));
    const auto half = static_cast<float>(h / 2);
    const auto bottom = static_cast<float>(h);
    // The tip points up at row 0. At h = 10 half is 5, so a marker at position 0 reaches left
    // exactly to the canvas edge.
    const TDrawing::TPoint triangle[] = {{x - half, bottom}, {x + half, bottom}, {x, 0}};
    drawing.FillPolygon(triangle);
  }
  drawing.Present();
}
