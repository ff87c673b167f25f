#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a user meets it, on a virtual display: start it, sort with the keyboard, look at
# the screen, close the window. Run by ctest on a virtual display of its own.
# Usage: end_to_end.sh TAUSCHWERK CLOSE-WINDOW OUTPUT-DIRECTORY [SECONDS-TO-END]
# SECONDS-TO-END (1 unless told): what the program may take to end after a close during a fill.
set -euo pipefail
binary=$1
close_window=$2
out=$3
seconds_to_end=${4:-1}
mkdir -p "$out"

fail() { echo "FAILED: $*" >&2; exit 1; }
source "$(dirname "$0")/../../scripts/window.sh"

# until SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds (status 0) or SECONDS have
# passed (status 1). The checks of what the window shows poll, so that a loaded machine that draws
# late is waited for, and an idle one is not.
until_within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# Starts the program with the given options and sets window to its main window. Keys typed next
# wait in the display's queue for the window, which is on the screen.
start() {
  "$binary" "$@" 2>"$out/stderr.txt" &
  pid=$!
  window=$(wait_for_window) || fail "no window appeared"
}

# Closes the window as its close button would and expects exit status 0 within the given number of
# seconds (30 unless told).
close() {
  local seconds=${1:-30}
  "$close_window" "$window"
  local status=0
  for _ in $(seq $((seconds * 10))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "still running $seconds s after closing the window"
  fi
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status after closing the window"
}

# Below the control row (whose texts have dark pixels too) the dark squares rise from left to
# right: for every column that holds one, the highest dark pixel lies no lower than in the columns
# to its left. Says why not in $out/sorted.txt.
shows_sorted_array() {
  import -window root "$out/sorted.png"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  convert "$out/sorted.png" -crop "${WIDTH}x$((HEIGHT - 100))+${X}+$((Y + 100))" txt:- | awk -F'[,: ]+' '
    /#323232/ { x = $1 + 0; y = $2 + 0; if (!(x in top) || y < top[x]) top[x] = y; dark++ }
    /#E60000/ { red++ }
    END {
      last = 100000
      for (x = 0; x < 4096; x++) {
        if (!(x in top)) continue
        if (top[x] > last) { print "falls at x " x; exit 1 }
        last = top[x]
      }
      if (dark < 9 * 20) { print "only " dark " dark pixels"; exit 1 }
      if (red < 10) { print "no marker arrow"; exit 1 }
    }' >"$out/sorted.txt"
}

# shows_array NAME: whether the screen, saved as $out/NAME.png, shows an array: at least 100 dark
# pixels below the control row (an empty view shows none).
shows_array() {
  import -window root "$out/$1.png"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local dark
  dark=$(convert "$out/$1.png" -crop "${WIDTH}x$((HEIGHT - 100))+${X}+$((Y + 100))" +repage \
         -fill black +opaque '#323232' -fill white -opaque '#323232' \
         -format '%[fx:round(mean*w*h)]' info:)
  [ "$dark" -ge 100 ]
}

# moves NAME: whether the screen differs by more than 100 pixels from $out/NAME-1.png (compare
# writes large counts as 1.2e+06).
moves() {
  import -window root "$out/$1-2.png"
  local changed
  changed=$(compare -metric AE "$out/$1-1.png" "$out/$1-2.png" null: 2>&1 || true)
  awk -v changed="${changed%% *}" 'BEGIN { exit !(changed + 0 > 100) }'
}

# has_geometry "X,Y WIDTHxHEIGHT", or has_geometry MINxMIN MAXxMAX: whether the window has that
# place and size, or a size from the first (included) up to the second (excluded).
has_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  if [ $# -eq 1 ]; then
    [ "$X,$Y ${WIDTH}x$HEIGHT" = "$1" ]
  else
    [ "$WIDTH" -ge "${1%x*}" ] && [ "$WIDTH" -lt "${2%x*}" ] &&
      [ "$HEIGHT" -ge "${1#*x}" ] && [ "$HEIGHT" -lt "${2#*x}" ]
  fi
}
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$X,$Y ${WIDTH}x$HEIGHT"
}

# 1. Bubblesort on 50 random elements, chosen with the keyboard: the algorithm list has the focus,
#    Tab leads to the element count; Alt+S presses "Start". 50 passes of 1 ms and the ticks of
#    20 ms: the array is soon shown sorted.
start
xdotool key Down Down Down
xdotool key Tab ctrl+a
xdotool type 50
xdotool key alt+s
until_within 30 shows_sorted_array ||
  fail "the screen does not show a sorted array: $(cat "$out/sorted.txt")"
close
if grep -q "Da ist was kaputt." "$out/stderr.txt"; then fail "unexpected error output"; fi

# 2. Closing during a sort (Bozosort on 10000 elements never ends by itself) stops it and ends
#    the program with status 0.
start
xdotool key alt+s
until_within 30 shows_array sorting || fail "Bozosort did not start"
close
# 3. Closing while a large array is being made (almost sorted, 99999999 elements: 5 to 10 s here,
#    40 s under ThreadSanitizer) ends the making and the program with status 0 at once: the close
#    goes while the progress dialog is up, and the program has to be gone SECONDS-TO-END later,
#    long before the making would end.
start
xdotool key Tab ctrl+a
xdotool type 99999999
xdotool key Tab Tab Down Down  # past the count's arrow to the order list: "fast sortiert"
xdotool key alt+s
dialog=
for _ in $(seq 100); do
  dialog=$(xdotool search --onlyvisible --name '^Elemente werden erzeugt$' 2>/dev/null) && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "no progress dialog within 10 s of Start"
close "$seconds_to_end"
# 4. The command line: an option wxWidgets does not know ends with status 1, told by wxWidgets once
#    GTK has had the line, and word for word as the program tells it without a display; help is
#    its usage, on standard output, with status 0.
status=0
"$binary" --no-such-option >/dev/null 2>"$out/rejected.txt" || status=$?
[ "$status" -eq 1 ] || fail "status $status after an unknown option"
env -u DISPLAY "$binary" --no-such-option 2>"$out/rejected-without-display.txt" >/dev/null || true
cmp -s "$out/rejected.txt" "$out/rejected-without-display.txt" ||
  fail "an unknown option is told otherwise without a display: $(diff "$out/rejected.txt" \
    "$out/rejected-without-display.txt")"
"$binary" --help >"$out/help.txt" 2>/dev/null || fail "--help did not end with status 0"
tail -n +2 "$out/rejected.txt" | cmp -s - "$out/help.txt" || fail "--help: $(cat "$out/help.txt")"
# 5. A display that cannot be opened: the program's own message alone, status 1.
status=0
env -u GDK_BACKEND DISPLAY=:4711 "$binary" >/dev/null 2>"$out/no-display.txt" || status=$?
[ "$status" -eq 1 ] || fail "status $status with a display that cannot be opened"
[ "$(cat "$out/no-display.txt")" = "Tauschwerk braucht eine grafische Anzeige (X11): DISPLAY=:4711 lässt sich nicht öffnen." ] ||
  fail "with a display that cannot be opened: $(cat "$out/no-display.txt")"
# 6. A prepared lecture, under a window manager (full screen is the window manager's business):
#    Bozosort on 2000 random elements (never sorted by it) started from the command line, full
#    screen. The window covers the screen and the array moves; F11 gives the window back its size,
#    and F11 again the whole screen.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
until_within 10 wm_runs || fail "openbox did not start within 10 s"
start --algorithm Bozosort --count 2000 --seed 7 --fullscreen --start
until_within 10 has_geometry "0,0 1280x1024" || fail "--fullscreen: the window is at $(geometry)"
until_within 30 shows_array prepared-1 || fail "--start: no array on the screen"
until_within 10 moves prepared || fail "--start: the array did not move"
# The keys go to the window that has the focus, which the window manager gives.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
until_within 10 has_focus || fail "the window did not get the focus"
xdotool key F11
until_within 10 has_geometry 755x500 1280x1024 ||
  fail "F11 out of full screen: the window is at $(geometry)"
xdotool key F11
until_within 10 has_geometry "0,0 1280x1024" ||
  fail "F11 into full screen: the window is at $(geometry)"
close
kill "$wm"
wait "$wm" 2>/dev/null || true
# 7. A value the program cannot use: the message on standard error, status 1.
status=0
"$binary" --order Zufall --start >/dev/null 2>"$out/bad-order.txt" || status=$?
[ "$status" -eq 1 ] || fail "status $status after --order Zufall"
grep -q '^--order: "Zufall" steht nicht in der Liste der Anordnungen. Möglich sind "zufällig"' \
  "$out/bad-order.txt" || fail "after --order Zufall: $(cat "$out/bad-order.txt")"
# 8. Under an address-space limit of 1 GiB (ulimit -v), on however many processors the machine has:
#    Bozosort on 1000 elements sorts in its window, and the close ends it with status 0. (A build
#    with a sanitizer cannot even start under such a limit, its shadow memory alone being terabytes
#    of address space: there --version fails, and the check is the release build's.)
limit=$((1 << 30))
if prlimit --as=$limit "$binary" --version >/dev/null 2>&1; then
  prlimit --as=$limit "$binary" --algorithm Bozosort --count 1000 --start 2>"$out/stderr.txt" &
  pid=$!
  window=$(wait_for_window) || fail "under a limit of 1 GiB: no window"
  until_within 30 shows_array limited-1 || fail "under a limit of 1 GiB: no array on the screen"
  until_within 10 moves limited || fail "under a limit of 1 GiB: the array did not move"
  close
  [ ! -s "$out/stderr.txt" ] || fail "under a limit of 1 GiB: $(cat "$out/stderr.txt")"
fi
echo "end to end: passed"
