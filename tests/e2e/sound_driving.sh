# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end tests of the sound: starting and closing the program, and polling its
# recording. They set out (the output folder), close_window and check (recording_check).

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/window.sh"

# Starts the program with the given options (after any environment settings NAME=VALUE) and sets
# window to its main window.
start() {
  env "$@" 2>"$out/stderr.txt" &
  pid=$!
  window=$(wait_for_window) || fail "no window appeared"
}

# Closes the window as its close button would and expects exit status 0 within 30 s.
close() {
  "$close_window" "$window"
  local status=0
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "still running 30 s after closing the window"
  fi
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit status $status after closing the window: $(cat "$out/stderr.txt")"
}

# Polls recording_check WHAT FILE until it holds, for at most the given seconds.
await() {
  local what=$1 file=$2 seconds=$3
  for _ in $(seq $((seconds * 10))); do
    "$check" "$what" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  "$check" "$what" "$file" || fail "the recording is not $what within $seconds s"
}
