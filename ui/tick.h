// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// How a tick takes what the run wrote to the screen, stage by stage, and the thresholds by which
// it chooses its way. Every way gives the same result: afterwards the snapshot holds, element for
// element, what a copy of the whole array at that tick would have read, and the plot is the one a
// whole pass over that copy makes. The thresholds only trade time, and each names the benchmark
// (bench/views_bench.cpp) that measures what it trades.
//
// 1. The marks read (TSnapshot::Refresh, ui/snapshot.cpp). The worker marks every stretch of
//    TIntArray::Stretch elements it writes; the tick claims the marks (TIntArrayReader::
//    ClaimMarks), a bit per stretch, the stretches written since the tick before. A run the
//    snapshot does not follow yet (its first tick) or a canvas of another size: the whole plot,
//    stage 4 alone.
// 2. What each column of the plot needs (TSnapshot::CopyColumns): nothing where no stretch of it
//    was written; where more than one element in Share of it lies in written stretches, a pass over
//    the whole column (TPlotRaster::PassColumn), which copies it on the way; elsewhere the written
//    stretches copied, and the plot's centres moved along for every value that changed
//    (TPlotRaster::TMoves), a column with more moves than one in ElementsPerMove of its elements
//    passed over anew once it is left. A tick that wrote most of the array thus costs about one
//    whole pass, and one that wrote a part, whether in runs or scattered, that part's columns.
// 3. That plan carried out by the GUI thread and its helpers (RunBatchesOnCores, engine/cores.h),
//    on two or three processors the sort's worker at its steps, which take batches of columns in
//    turn, so that each moves the centres of its own columns only.
// 4. The raster (TPlotRaster::Build, ui/plot_raster.cpp): the whole plot made anew in one pass over
//    every element, copying the run's array on the way, by the same threads in batches of columns;
//    and where the centres could not be kept up in stage 2 (a value outside the array's range,
//    which no run makes), anew from the copy.
// Then the paint (ui/array_views.cpp, ui/cpu_drawing.cpp) draws the raster as it is.
namespace NTick {

// Stage 2: more than one element in Share of a column written costs more than one pass over that
// column. BM_Tick/changed against BM_Tick.
constexpr size_t Share = 4;
// Stage 2: how many written stretches ahead the copy asks for their memory. BM_Tick/changed.
constexpr size_t PrefetchAhead = 8;
// Stage 2: a column with more moves than one in this many of its elements is passed over anew once
// it is left: moving its centres one by one would cost more. BM_Tick/changed.
constexpr int64_t ElementsPerMove = 32;
// Stage 3: below this many elements written the GUI thread copies them quicker than it wakes the
// helpers. BM_Tick/changed at small k.
constexpr size_t HelpedCopyElements = size_t{1} << 16;
// Stages 3 and 4: on two or three processors, batches over at least this many elements (written
// ones in stage 3) are lent the sort's worker's processor: a Shearsort's sweep of a fifth of the
// array a tick took the GUI thread's whole share of a frame without it. Fewer, and they keep within
// that share, where lending would only take the worker's time (a Heapsort's sifts write a fortieth
// of the array a tick). BM_Frames/Shearsort against BM_Unpaced/Heapsort.
constexpr size_t LentElements = size_t{1} << 23;
// Stage 4: below this many elements the GUI thread makes the whole plot quicker than it wakes the
// helpers; above, the threads take the columns in this many batches in turn, so that a thread the
// scheduler gives more of a core does more (stage 3 too). BM_Tick.
constexpr size_t HelpedPassElements = size_t{1} << 18;
constexpr int PassBatches = 64;
// Stage 4: the pass goes through a column's elements in spans of these lengths, looking up only
// the values outside the rows met so far (skipping) or every value's row (marking). BM_Tick.
constexpr int64_t SkipSpan = 256;
constexpr int64_t MarkSpan = 1024;
// The paint: up to this many rectangles are kept as rectangles, presented as clears; more, and
// the squares, are made into pixels where they are presented. BM_PlotPaint.
constexpr size_t MostRects = 64;
// The paint makes pixels in a strip of this many columns (and of the canvas's height), sent as a
// texture and drawn onto the canvas; a whole picture goes strip by strip. Any width shows the same
// pixels. BM_PlotPaint (whole pictures) and BM_Frames (a few changed columns).
constexpr int StripColumns = 256;
// More parts of the canvas changed than this, and the paint presents the whole picture: each part
// costs a texture upload and a quad. The same pixels either way. BM_Frames/Quicksort.
constexpr size_t MostChangedParts = 1024;

}  // namespace NTick
