#!/bin/sh
# Runs a test program on an X server of its own (Xvfb, one 1600x1000 screen of 24 bits), so that
# window tests run side by side: none covers another's windows, moves another's pointer or takes
# another's keyboard focus. The test command's display, if any, is left alone. Without Xvfb the
# test fails; it never runs without a display. Listing the tests needs no display.
#   own_display.sh <program> [arguments]
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    exec "$@"
  fi
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/own_display.XXXXXX") || exit 1
# The server picks a free display number itself and writes it to fd 3 once it takes
# connections. Without -noreset it would reset whenever its last client left, and a program
# connecting just then would be refused.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
# A server that outlives its terminate signal by 5 s (seen on a loaded machine: minutes) is
# killed, so that a finished test never waits on it. An exited server stays a zombie until
# waited for, hence the look at its state rather than kill -0.
stop() {
  kill "$server" 2>/dev/null
  waited=0
  while [ "$waited" -lt 100 ]; do
    state=$(cut -d ' ' -f 3 "/proc/$server/stat" 2>/dev/null)
    if [ -z "$state" ] || [ "$state" = Z ]; then
      break
    fi
    waited=$((waited + 1))
    sleep 0.05
  done
  if [ "$waited" -ge 100 ]; then
    kill -KILL "$server" 2>/dev/null
  fi
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap 'stop; exit 1' HUP INT TERM
tries=0
while [ ! -s "$dir/display" ]; do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own_display.sh: Xvfb did not start:"
    cat "$dir/log"
    stop
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ]; then
    echo "own_display.sh: Xvfb gave no display within 30 s"
    stop
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$dir/display")" "$@"
status=$?
stop
exit "$status"
