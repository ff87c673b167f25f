#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built program, or says how to when there is no display to show it on.
set -euo pipefail
binary=build/release/tauschwerk
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
There is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it on a virtual display instead:
    xvfb-run -a -s '-screen 0 1280x1024x24' $binary
MSG
  exit 1
fi
exec "$binary" "$@"
