#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's --sound through a real sound server: a PulseAudio server of the test's own with a
# null sink, whose monitor parec records; the recordings are checked by recording_check. Run by
# ctest on a virtual display of its own.
# Usage: sound_server.sh TAUSCHWERK CLOSE-WINDOW RECORDING-CHECK PRESS-KEYS OUTPUT-DIRECTORY
#        MAX-STOP-MS
set -euo pipefail
binary=$1
close_window=$2
check=$3
press_keys=$4
out=$5
max_stop_ms=$6
rm -rf "$out"
mkdir -p "$out"

fail() { echo "FAILED: $*" >&2; exit 1; }
pid=
server=
tap=
stop_tap() {
  [ -z "$tap" ] || kill "$tap" 2>/dev/null || true
  [ -z "$tap" ] || wait "$tap" 2>/dev/null || true
  tap=
}
cleanup() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  stop_tap
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
}
trap cleanup EXIT
source "$(dirname "$0")/sound_driving.sh"

# The server's, and its clients', places of their own: no desktop login, root in CI.
pulse="$out/pulse"
mkdir -p "$pulse/home" "$pulse/runtime" "$pulse/state"
chmod 700 "$pulse/runtime"
export HOME="$pulse/home" XDG_RUNTIME_DIR="$pulse/runtime" PULSE_RUNTIME_PATH="$pulse/runtime/pulse"
export PULSE_STATE_PATH="$pulse/state" PULSE_SERVER="unix:$pulse/native" SDL_AUDIODRIVER=pulseaudio
# -n: no default modules, no desktop's devices; only the null sink the program plays into.
pulseaudio -n --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit \
  --load="module-null-sink sink_name=tauschwerk_test rate=48000 channels=1" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" \
  --log-target="file:$out/pulseaudio.log" 2>"$out/pulseaudio.stderr" &
server=$!
for _ in $(seq 200); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "no PulseAudio server within 20 s: $(cat "$out/pulseaudio.stderr")"

# Records the sink's monitor into the raw file, its pieces dated by recording_check tap.
record() {
  parec --device=tauschwerk_test.monitor --format=s16le --rate=48000 --channels=1 --raw \
    --latency-msec=5 | "$check" tap "$1" &
  tap=$!
  for _ in $(seq 200); do [ -s "$1.clock" ] && return 0; sleep 0.1; done
  fail "parec records nothing within 20 s"
}

# The pieces dated so far.
pieces() { wc -l <"$1.clock"; }

# Closes the window and expects status 0 and nothing on standard error.
close_quietly() {
  close
  [ ! -s "$out/stderr.txt" ] || fail "unexpected error output: $(cat "$out/stderr.txt")"
}

bubblesort=(--algorithm Bubblesort --count 200 --order "umgekehrt sortiert" --details --seed 3)

# 1. A whole run, with the server's sink already playing with a short latency (an idle null sink
#    sleeps in blocks of 2 s; a recording with a latency of 5 ms wakes it once that block is
#    over): the sound begins with the run's first steps, follows the markers' values step by step,
#    and ends with the sweep.
recording="$out/bubblesort.raw"
record "$recording"
for _ in $(seq 100); do
  before=$(pieces "$recording")
  sleep 0.2
  [ $(($(pieces "$recording") - before)) -ge 10 ] && break
done
start "$binary" "${bubblesort[@]}" --start --sound
await sounding "$recording" 30
pactl list sink-inputs | grep -E 'Latency' | sed 's/^[[:space:]]*/the program'"'"'s stream: /'
pactl list source-outputs | grep -E 'Latency' | sed 's/^[[:space:]]*/the recording: /'
await ended "$recording" 180
close_quietly
stop_tap
"$check" onset "$recording" || fail "the start of Bubblesort's sound"
"$check" first-steps "$recording" || fail "the start of Bubblesort's sound"
"$check" bubblesort "$recording" || fail "Bubblesort's sound"

# 2. A sound server that plays nothing for a second after the program's stream began (its sink
#    suspended meanwhile), as a server busy at the start, or a stall, would: the sound begins with
#    the steps of its moment, not with the steps of the second before in one chord. "Stop" (Alt+S)
#    cuts the sound within MAX-STOP-MS as the monitor hears it, from the moment the key was sent;
#    the server's latency is part of that.
recording="$out/stop.raw"
record "$recording"
pactl suspend-sink tauschwerk_test 1
start "$binary" "${bubblesort[@]}" --start --sound
sleep 1  # the stall: the check holds after any
pactl suspend-sink tauschwerk_test 0
await onset "$recording" 30  # half a second into the run's sound at least
key=$("$press_keys" Alt_L s)
await silent "$recording" 30
close_quietly
stop_tap
"$check" stop "$recording" "$key" "$max_stop_ms" || fail "the stop"
echo "sound through a sound server: passed"
