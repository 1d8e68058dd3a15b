# Shared by the scripts that run a test program on a display server of its own
# (own_display.sh, own_compositor.sh), sourced with the server's process in $server and its
# folder in $dir. Listing the tests needs no server: own_server_list_only runs the program
# then, with the script's own arguments.

own_server_list_only() {
  for arg in "$@"; do
    if [ "$arg" = "--gtest_list_tests" ]; then
      exec "$@"
    fi
  done
}

# Whether the server runs: an exited one stays a zombie until waited for, so kill -0 would
# still find it.
alive() {
  state=$(cut -d ' ' -f 3 "/proc/$server/stat" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
}

# A server that outlives its terminate signal by 5 s (seen on a loaded machine: minutes) is
# killed, so that a finished test never waits on it.
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    waited=0
    while alive && [ "$waited" -lt 100 ]; do
      waited=$((waited + 1))
      sleep 0.05
    done
    if alive; then
      kill -KILL "$server" 2>/dev/null
    fi
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
