#!/usr/bin/env bash
# Sets up, builds and starts Mattecore; under xvfb-run when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
app=build/src/app/Mattecore
if [ ! -x "$app" ]; then
  echo "Mattecore: the libraries are built; the program itself is not yet runnable (no main window yet)."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$app" "$@"
fi
exec "$app" "$@"
