// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/drawing.h"
#include "ui/plot_raster.h"

// What the two views draw from the window's snapshot, through a drawing layer.

// The plot on its canvas: the background, and a 3 x 3 square around every centre of the raster.
void DrawPlot(TDrawing& drawing, const TPlotRaster& raster);
// The plot's background alone on a w x h canvas: a paint that could not get the memory for more.
// Allocates nothing.
void DrawEmptyPlot(TDrawing& drawing, int w, int h);

// The marker strip on a w x h canvas: a red triangle under each of the positions l and r that lie
// within 0..n - 1, on the plot's horizontal scale.
void DrawMarkers(TPolygonDrawing& drawing, int w, int h, size_t n, int32_t l, int32_t r);
