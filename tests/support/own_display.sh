#!/bin/sh
# Runs a test program on an X server of its own (Xvfb, one 1600x1000 screen of 24 bits, or of the
# depth given), so that window tests run side by side: none covers another's windows, moves
# another's pointer or takes another's keyboard focus. The test command's display, if any, is
# left alone. Without Xvfb the test fails; it never runs without a display. Listing the tests
# needs no display.
#   own_display.sh [--depth=<bits>] <program> [arguments]
depth=24
case "$1" in
--depth=*)
  depth=${1#--depth=}
  shift
  ;;
esac
. "$(dirname "$0")/own_server.sh"
own_server_list_only "$@"
dir=$(mktemp -d "${TMPDIR:-/tmp}/own_display.XXXXXX") || exit 1
server=
trap 'stop; exit 1' HUP INT TERM
# A display number from a random place in 1000-30999, so that side-by-side servers and those of
# other programs seldom meet; a number in use makes Xvfb give up at once, and the next is
# tried. The server writes the number to fd 3 once it takes connections. Without -noreset it
# would reset whenever its last client left, and a program connecting just then would be
# refused.
attempt=0
while :; do
  attempt=$((attempt + 1))
  number=$((1000 + $(od -An -N2 -tu2 /dev/urandom) % 30000))
  : >"$dir/display"
  Xvfb ":$number" -displayfd 3 -screen 0 "1600x1000x$depth" -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
  server=$!
  tries=0
  while [ ! -s "$dir/display" ] && alive && [ "$tries" -lt 600 ]; do
    tries=$((tries + 1))
    sleep 0.05
  done
  if [ -s "$dir/display" ]; then
    break
  fi
  if alive; then
    echo "own_display.sh: Xvfb gave no display within 30 s"
    stop
    exit 1
  fi
  wait "$server" 2>/dev/null
  if [ "$attempt" -ge 20 ]; then
    echo "own_display.sh: Xvfb did not start:"
    cat "$dir/log"
    server=
    stop
    exit 1
  fi
done
DISPLAY=":$(head -n 1 "$dir/display")" "$@"
status=$?
stop
exit "$status"
