#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program started from a terminal without a display (over ssh, say): what needs no window is
# answered as with one, and a command line that would open the window says that the display is
# missing. Run by ctest; the display of its environment, if any, is taken away here.
# Usage: without_display.sh TAUSCHWERK VERSION OUTPUT-DIRECTORY
set -euo pipefail
binary=$1
version=$2
out=$3
mkdir -p "$out"

fail() { echo "FAILED: $*" >&2; exit 1; }

# expect STATUS OUT ERR ARG...: the program started with the arguments ends with the status and
# writes exactly OUT to standard output and ERR to standard error (each with its line end).
expect() {
  local want_status=$1 want_out=$2 want_err=$3
  shift 3
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$binary" "$@" >"$out/out.txt" 2>"$out/err.txt" || status=$?
  [ "$status" = "$want_status" ] && [ "$(cat "$out/out.txt")" = "$want_out" ] &&
    [ "$(cat "$out/err.txt")" = "$want_err" ] ||
    fail "$*: status $status; standard output: $(cat "$out/out.txt"); standard error: $(cat "$out/err.txt")"
}

env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --help >"$out/usage.txt" || fail "--help: status $?"
usage=$(cat "$out/usage.txt")
[[ "$usage" == "Usage: tauschwerk [-h] [--verbose] [--version] [--algorithm <str>] "* ]] ||
  fail "--help: $usage"
missing="Tauschwerk braucht eine grafische Anzeige (X11): DISPLAY ist nicht gesetzt."

expect 0 "$usage" "" -h
expect 0 "Tauschwerk $version" "" --version
expect 1 "" '--order: "Zufall" steht nicht in der Liste der Anordnungen. Möglich sind "zufällig", "sortiert", "fast sortiert" und "umgekehrt sortiert".' \
  --order Zufall --start
expect 1 "" "Unknown long option 'no-such'"$'\n'"$usage" --no-such
expect 1 "" "$missing"
expect 1 "" "$missing" --algorithm Quicksort --count 100 --seed 7 --start
expect 1 "" "$missing" --class Tauschwerk --fullscreen  # GTK's own option waits for a display
# A recording that cannot be written is refused before the display is looked for; one that can be
# waits for it, and no file is left behind.
expect 1 "" "--sound-file: \"$out/missing/x.wav\" lässt sich nicht schreiben (das Verzeichnis gibt es nicht)." \
  --sound --sound-file "$out/missing/x.wav" --start
expect 1 "" "$missing" --sound-file "$out/recording.wav" --sound
[ ! -e "$out/recording.wav" ] || fail "--sound-file left a file behind without a display"
echo "without a display: passed"
