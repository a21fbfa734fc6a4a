#!/usr/bin/env bash
# Builds the site (./scripts/web) and the release game and server (build/package, as
# ./scripts/package makes it), then measures the browser build beside the desktop one
# (bench/web/web_bench.py: bytes before the board, launch time, frame times, memory).
# Usage: bench/web/run.sh [--frames N] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
./scripts/web
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DDT_TESTS=OFF >/dev/null
cmake --build build/package -j "$(dt_jobs)" --target dancetiles dancetiles-server
# The desktop's frame benchmark draws in a window.
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :87 -screen 0 1280x720x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb' EXIT
  export DISPLAY=:87
  sleep 1
fi
DT_SERVER_BINARY=build/package/server/dancetiles-server DT_GAME_BINARY=build/package/app/dancetiles \
  /usr/bin/python3 bench/web/web_bench.py "$@"
