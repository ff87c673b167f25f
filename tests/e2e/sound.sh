#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound of the program itself, on a virtual display: recorded with --sound-file and checked
# by recording_check; --sound where there is no sound device. Run by ctest on a virtual display of
# its own.
# Usage: sound.sh TAUSCHWERK CLOSE-WINDOW RECORDING-CHECK OUTPUT-DIRECTORY
set -euo pipefail
binary=$1
close_window=$2
check=$3
out=$4
mkdir -p "$out"

fail() { echo "FAILED: $*" >&2; exit 1; }
pid=
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT
source "$(dirname "$0")/sound_driving.sh"

# 1. Bubblesort of 200 elements in reverse order with "Details", recorded: the pitches follow the
#    values at the markers step by step, and the sweep over the sorted array rises at the end.
recording="$out/bubblesort.wav"
start "$binary" --algorithm Bubblesort --count 200 --order "umgekehrt sortiert" --details \
  --sound-file "$recording" --start
await ended "$recording" 180
close
"$check" bubblesort "$recording" || fail "the recording of Bubblesort"
[ ! -s "$out/stderr.txt" ] || fail "unexpected error output: $(cat "$out/stderr.txt")"

# 2. F4 in the window turns the recording silent at once, and F4 again back on; the close silences
#    it at once too.
recording="$out/key.wav"
start "$binary" --algorithm Bozosort --count 300 --sound-file "$recording" --start
await sounding "$recording" 30
xdotool key F4
await silent "$recording" 30
xdotool key F4
await again "$recording" 30
close
"$check" cuts "$recording" || fail "F4 and the close"

# 3. --sound without a sound device (no ALSA card, no PulseAudio server): one line on standard
#    error, the program runs silent and ends with status 0 when closed.
for environment in "SDL_AUDIODRIVER=alsa AUDIODEV=hw:99" \
  "SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:$out/no-server"; do
  # shellcheck disable=SC2086
  start $environment "$binary" --sound --algorithm Bozosort --count 300 --start
  for _ in $(seq 100); do [ -s "$out/stderr.txt" ] && break; sleep 0.1; done
  xdotool key F4 F4  # off and on again: nothing more to say
  sleep 0.5
  close
  [[ "$(cat "$out/stderr.txt")" =~ ^Tauschwerk\ bleibt\ stumm:\ kein\ Tongerät\ \(SDL:\ .+\)\.$ ]] ||
    fail "--sound with $environment: $(cat "$out/stderr.txt")"
  [ "$(wc -l <"$out/stderr.txt")" -eq 1 ] || fail "--sound with $environment: $(cat "$out/stderr.txt")"
done

# 4. A file that cannot be written: the message, status 1, no window.
status=0
"$binary" --sound-file "$out/no-such-directory/x.wav" --start >/dev/null 2>"$out/refused.txt" ||
  status=$?
[ "$status" -eq 1 ] || fail "status $status after --sound-file into a missing directory"
[ "$(cat "$out/refused.txt")" = "--sound-file: \"$out/no-such-directory/x.wav\" lässt sich nicht schreiben (das Verzeichnis gibt es nicht)." ] ||
  fail "--sound-file into a missing directory: $(cat "$out/refused.txt")"
# 5. A file-size limit (ulimit -f 100: 100 KiB, a second of sound) reached while recording: the
#    recording ends in one line, as at a full disk, the window goes on and the close ends it with
#    status 0.
recording="$out/limited.wav"
start bash -c 'ulimit -f 100 && exec "$0" "$@"' "$binary" --algorithm Bubblesort --count 200 \
  --sound-file "$recording" --start
for _ in $(seq 300); do [ -s "$out/stderr.txt" ] && break; sleep 0.1; done
xdotool search --onlyvisible --name '^Tauschwerk$' >/dev/null || fail "no window after the limit"
close
[ "$(cat "$out/stderr.txt")" = "Die Tonaufnahme in \"$recording\" bricht ab: die Datei ist zu groß." ] ||
  fail "past the file-size limit: $(cat "$out/stderr.txt")"
"$check" sounding "$recording" || fail "the recording up to the file-size limit"
[ "$(stat -c %s "$recording")" -le $((100 << 10)) ] || fail "the recording outgrew its limit"

echo "sound end to end: passed"
