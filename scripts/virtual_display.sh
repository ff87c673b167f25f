#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a virtual display (Xvfb) of its own and ends the server after it; the
# command's exit status is this script's.
# Usage: virtual_display.sh [XVFB-OPTION...] -- COMMAND [ARGUMENT...]
#   e.g. virtual_display.sh -screen 0 1280x1024x24 -noreset -- tauschwerk
# Unlike xvfb-run -a, which guesses a free display number from the lock files and races when many
# start at once, the server picks the number itself (-displayfd) and tells it. Only this command
# may connect: a cookie of its own, no TCP.
set -uo pipefail

options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  options+=("$1")
  shift
done
if [ $# -lt 2 ]; then
  echo "usage: $0 [XVFB-OPTION...] -- COMMAND [ARGUMENT...]" >&2
  exit 2
fi
shift

place=$(mktemp -d "${TMPDIR:-/tmp}/tauschwerk-display.XXXXXX") || exit 1
server=
command=
cleanup() {
  [ -z "$command" ] || kill "$command" 2>/dev/null
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$place"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server takes every cookie of its file, whatever display an entry names; the client's entry
# for the real number follows once the server has told it.
cookie=$(mcookie)
export XAUTHORITY=$place/auth
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie"
mkfifo "$place/display"
# The server goes with this script even when a timeout kills it (SIGKILL, no trap runs).
setpriv --pdeathsig TERM Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp "${options[@]}" \
  3>"$place/display" 2>"$place/server.log" </dev/null &
server=$!
display=
read -r -t 60 display <"$place/display"
if ! [[ $display =~ ^[0-9]+$ ]]; then
  echo "virtual_display.sh: Xvfb did not start: $(cat "$place/server.log")" >&2
  exit 1
fi
xauth -q add ":$display" . "$cookie"
export DISPLAY=:$display

# In the background, so that a signal to this script ends the server too.
"$@" <&0 &
command=$!
wait "$command"
status=$?
command=
exit "$status"
