#!/usr/bin/env bash
# Sets up, builds and starts Mattecore; under xvfb-run when there is no display.
set -euo pipefail
# Files named here are opened at start (as a desktop launcher hands them over); they are made
# absolute before the script moves to the repository root.
files=()
for f in "$@"; do
  if [ -e "$f" ]; then files+=("$(realpath "$f")"); else files+=("$f"); fi
done
set -- ${files[@]+"${files[@]}"}
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
app=build/src/app/Mattecore
if [ ! -x "$app" ]; then
  echo "Mattecore: the build did not produce $app" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$app" "$@"
fi
exec "$app" "$@"
