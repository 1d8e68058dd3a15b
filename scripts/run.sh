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
# On a desktop each start registers the program for the user: its menu entry and icon,
# and "Open With" for the files it reads, name this build's program. A relative XDG_DATA_HOME
# is invalid, as the program takes it too.
data="${XDG_DATA_HOME:-}"
[[ "$data" == /* ]] || data="${HOME:-}/.local/share"
if [[ "$data" == /* ]]; then
  if mkdir -p "$data/applications" && cp build/desktop/mattecore.desktop "$data/applications/" &&
     cp -R build/desktop/icons "$data/"; then
    if command -v update-desktop-database >/dev/null; then update-desktop-database -q "$data/applications" || true; fi
  else
    echo "Mattecore: the desktop entry could not be registered in $data" >&2
  fi
fi
exec "$app" "$@"
