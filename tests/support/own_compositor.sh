#!/bin/sh
# Runs a test program natively on a Wayland compositor of its own (Weston's headless back end,
# one 1600x1000 output) in a runtime folder of its own, as a Wayland desktop starts a program:
# QT_QPA_PLATFORM=wayland and no X display. The compositor ends with the test. Without Weston
# the test fails; it never runs on another platform. Listing the tests needs no compositor.
#   own_compositor.sh <program> [arguments]
. "$(dirname "$0")/own_server.sh"
own_server_list_only "$@"
dir=$(mktemp -d "${TMPDIR:-/tmp}/own_compositor.XXXXXX") || exit 1
chmod 700 "$dir"
socket=wayland-test
server=
trap 'stop; exit 1' HUP INT TERM
if ! command -v weston >/dev/null 2>&1; then
  echo "own_compositor.sh: weston is not installed (scripts/setup.sh installs it)"
  rm -rf "$dir"
  exit 1
fi
XDG_RUNTIME_DIR="$dir" weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1600 \
  --height=1000 --no-config --log="$dir/log" >/dev/null 2>&1 &
server=$!
# Weston makes its socket once it takes clients; the lock file comes before it.
tries=0
while [ ! -S "$dir/$socket" ] && alive && [ "$tries" -lt 600 ]; do
  tries=$((tries + 1))
  sleep 0.05
done
if [ ! -S "$dir/$socket" ]; then
  echo "own_compositor.sh: weston did not start:"
  cat "$dir/log"
  stop
  exit 1
fi
env -u DISPLAY XDG_RUNTIME_DIR="$dir" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"
status=$?
stop
exit "$status"
