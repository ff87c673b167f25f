#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program under address-space limits (ulimit -v), one after the other: for each limit it is
# started with a sort of N elements, given 3 s, its "Fehler" box answered if one is up, and closed.
# Every limit must end with a window or the box, then status 0 at the close. Prints a line per
# limit: the limit, what was seen (window, box, exited) and the exit status, with the end of
# standard error. Runs on a virtual display of its own.
# Usage: bench/memory_sweep.sh N FROM_MIB TO_MIB STEP_MIB [ALGORITHM] (from the checkout's root)
set -uo pipefail
source "$(dirname "$0")/../scripts/window.sh"
on_virtual_display "$0" "$@"
binary=build/release/tauschwerk
close_window=build/release/tests/close_window
n=$1 from=$2 to=$3 step=$4 algorithm=${5:-Bozosort}

# Answers the "Fehler" box if one is up; true when it was.
answer_box() {
  local box
  box=$(xdotool search --onlyvisible --name '^Fehler$' 2>/dev/null | head -n 1) || true
  [ -n "$box" ] || return 1
  xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key Return
  sleep 0.5
}

failed=0
for ((limit = from; limit <= to; limit += step)); do
  errors=$(mktemp)
  prlimit --as=$((limit << 20)) "$binary" --algorithm "$algorithm" --count "$n" --seed 1 --start \
    2>"$errors" &
  pid=$!
  seen=window
  for _ in $(seq 40); do
    kill -0 "$pid" 2>/dev/null || { seen=exited; break; }
    answer_box && { seen=box; break; }
    sleep 0.1
  done
  # Closed as the close button closes it; a box that came meanwhile is answered first.
  for _ in $(seq 3); do
    kill -0 "$pid" 2>/dev/null || break
    answer_box && seen=box
    window=$(xdotool search --onlyvisible --name '^Tauschwerk$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && "$close_window" "$window"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    seen="$seen, did not end"
  fi
  wait "$pid"
  status=$?
  [ "$seen" = exited ] || [ "$status" -ne 0 ] && failed=$((failed + 1))
  printf '%5d MiB  %-18s status %3d  %s\n' "$limit" "$seen" "$status" \
    "$(tr '\n' ' ' <"$errors" | tail -c 120)"
  rm -f "$errors"
done
echo "$failed of the limits ended otherwise"
[ "$failed" -eq 0 ]
