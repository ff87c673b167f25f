#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/screenshot.png: the window in the middle of a Quicksort of 10000 random elements,
# on a virtual display of its own.
set -euo pipefail
source "$(dirname "$0")/window.sh"
on_virtual_display "$0" "$@"
build/release/tauschwerk 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(wait_for_window)
sleep 0.5
xdotool key Down Down Down Down Down Down Down Down Down Down Down  # "Quicksort"
xdotool key alt+s
sleep 2.5
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage docs/screenshot.png
echo "docs/screenshot.png: ${WIDTH}x${HEIGHT}"
