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
