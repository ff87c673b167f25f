// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/counts.h"

// The words of a run's counts, in German: on the plot while it runs (F3) and in a line at its end
// (--counts). All texts UTF-8.

// What a run sorts: the algorithm, the element count, the order, and the seed when one was set.
struct TRunDescription {
  std::string Algorithm;
  uint64_t N = 0;
  std::string Order;
  std::optional<uint32_t> Seed;
};

// A count with its digits grouped by threes, as German writes them: "1.234.567".
std::string GroupedDigits(uint64_t count);
// A time in seconds with two decimals and a decimal comma: "0,12 s".
std::string SecondsText(int64_t ns);

// The overlay's lines: what the run sorts; each count with its name, grouped; the time; the tempo,
// when the slider is live (its text, as NTempo gives it); "angehalten" while paused.
std::vector<std::string> OverlayLines(const TRunDescription& run, const TCounts& counts,
                                      const char* tempo, bool paused);

// The line at a run's end, its fields separated by tabs, for a spreadsheet: the algorithm, n, the
// order, the seed (when one is set), each count without grouping and with its name, the time, and
// "fertig" for a run that ended by itself or "gestoppt" for one that was stopped.
std::string CountsLine(const TRunDescription& run, const TCounts& counts, bool finished);
