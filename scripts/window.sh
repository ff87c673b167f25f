# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that drive the window on a virtual display.

# Prints the id of Tauschwerk's main window once it is shown (within 10 s), or fails.
wait_for_window() {
  local window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Tauschwerk$' 2>/dev/null | head -n 1) || true
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    sleep 0.1
  done
  echo "no window appeared" >&2
  return 1
}

# Runs the calling script again on a virtual display of its own, unless it already is on one.
on_virtual_display() {
  if [ -z "${TAUSCHWERK_SCREEN:-}" ]; then
    exec env TAUSCHWERK_SCREEN=1 "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh" \
      -screen 0 1280x1024x24 -- "$@"
  fi
}
