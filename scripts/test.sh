#!/usr/bin/env bash
# Sets up, builds and runs every test. Without a display the tests run inside a virtual X
# server, so that the tests of X11 and OpenGL code run too (widgets still draw offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# The tree compiles with clang as well (libraries, tests and benchmarks, in a folder of its own),
# and each reader's libFuzzer entry, built with clang under the sanitizers, takes a short run.
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-clang --parallel "$(nproc)"
# Only the compile is checked there; its linked programs would hold the disk room of a second
# build while the tests run (ccache keeps the next clang build quick).
rm -rf build-clang
bash scripts/fuzz_smoke.sh 10
if [ -z "${DISPLAY:-}" ]; then
  # Searching for a free display from a random number keeps two runs on one machine from
  # settling on the same server (xvfb-run's own search races). Without -noreset the server
  # resets whenever its last client leaves, and a test connecting just then is refused.
  exec xvfb-run -n "$((200 + RANDOM % 700))" -a -s "-screen 0 1600x1000x24 -noreset" ctest --test-dir build --output-on-failure --parallel "$(nproc)"
fi
exec ctest --test-dir build --output-on-failure --parallel "$(nproc)"
