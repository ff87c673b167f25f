// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The margin between a view's edge and its first or last position, in pixels: the plot and the
// marker strip put position 0 at column 5 and the last position 5 pixels before their right edge.
constexpr int BORDERSIZE = 5;
