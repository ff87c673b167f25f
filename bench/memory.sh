#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak resident memory of the program sorting 99,999,999 random elements: GNU time's peak of all
# resident pages, and the peak of the program's own (anonymous) pages, sampled from /proc. The
# program's own memory should stay within the run's array and the window's snapshot (400 MB each)
# plus 100 MB, and Mergesort's buffer (400 MB more) for Mergesort. The shared libraries' pages
# (about 90 MB here, most of it Mesa's LLVM) come on top in the first figure. Runs on a virtual
# display of its own; with --4k on one of 3840x2160 under openbox, the window full screen, so that
# the plot has the pixels of a 4K screen.
# Usage: bench/memory.sh [--4k] (from the checkout's root)
set -euo pipefail
source "$(dirname "$0")/../scripts/window.sh"
window_options=()
if [ "${1:-}" = --4k ]; then
  if [ -z "${TAUSCHWERK_SCREEN:-}" ]; then
    exec env TAUSCHWERK_SCREEN=1 "$(dirname "$0")/../scripts/virtual_display.sh" \
      -screen 0 3840x2160x24 -- "$(dirname "$0")/under_window_manager.sh" "$0" "$@"
  fi
  window_options=(--fullscreen)
else
  on_virtual_display "$0" "$@"
fi
close_window=build/release/tests/close_window
n=99999999
mb=$((1000 * 1000))

# measure NAME DOWNS [OPTION...]: the algorithm DOWNS entries below the first, sorted for 8 s, the
# program started with the options.
measure() {
  local name=$1 downs=$2 log
  shift 2
  log=$(mktemp)
  /usr/bin/time -v -o "$log" build/release/tauschwerk "${window_options[@]}" "$@" 2>/dev/null &
  local window
  window=$(wait_for_window)
  if [ ${#window_options[@]} -gt 0 ]; then  # full screen, or the figures are not of a 4K plot
    local width=
    for _ in $(seq 30); do
      width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
      [ "$width" = 3840 ] && break
      sleep 0.1
    done
    [ "$width" = 3840 ] || { echo "$name: the window is $width pixels wide, not full screen" >&2; return 1; }
  fi
  sleep 0.5
  for _ in $(seq "$downs"); do xdotool key Down; done
  xdotool key Tab ctrl+a
  xdotool type "$n"
  xdotool key alt+s
  local pid anon=0 sample
  pid=$(pgrep -n -x tauschwerk)
  for _ in $(seq 40); do  # 8 s
    sample=$(awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status")
    [ "$sample" -gt "$anon" ] && anon=$sample
    sleep 0.2
  done
  "$close_window" "$window"
  wait
  local kib
  kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$log")
  rm -f "$log"
  local peak=$((kib * 1024)) own=$((anon * 1024))
  local arrays=$((2 * 4 * n))
  [ "$name" = Mergesort ] && arrays=$((3 * 4 * n))
  echo "$name: peak resident $((peak / mb)) MB, of it the program's own $((own / mb)) MB;" \
       "arrays $((arrays / mb)) MB + $(((own - arrays) / mb)) MB (limit: + 100 MB)"
  [ $((own - arrays)) -le $((100 * mb)) ]
}

measure Bozosort 0
measure Quicksort 11
measure Mergesort 9
# A plot of squares, not the one dark rectangle of random elements: the most the paint keeps.
measure "Bozosort, fast sortiert" 0 --order "fast sortiert"
