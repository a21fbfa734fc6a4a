#!/usr/bin/env bash
# The layering of the source tree: the engine includes nothing of the game, the server nothing of
# the engine or the game, and only engine/platform/ includes SDL, OpenGL or Dear ImGui.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 2

failures=0
# forbid NAME EXEMPT FOLDERS... -- PATTERN: no C++ file under FOLDERS (except paths matching the
# regular expression EXEMPT; "" exempts none) may #include a path matching PATTERN.
forbid() {
  local name=$1 exempt=$2
  shift 2
  local folders=()
  while [ "$1" != -- ]; do folders+=("$1"); shift; done
  local pattern=$2
  local hits
  hits=$(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) 2>/dev/null |
         { if [ -n "$exempt" ]; then grep -vE "$exempt"; else cat; fi; } |
         tr '\n' '\0' |
         xargs -0 -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" || true)
  if [ -n "$hits" ]; then
    echo "FAIL: $name:"
    echo "$hits"
    failures=$((failures + 1))
  fi
}

forbid "an engine file includes a game header" "" engine -- 'game/'
forbid "a server file includes the engine or the game" "" server -- 'engine/|game/'
forbid "a file outside engine/platform/ includes SDL, OpenGL or ImGui" '^engine/platform/' \
  engine game server app tools bench tests -- 'SDL|GL/|glew|imgui|backends/imgui'

[ "$failures" = 0 ] && echo "layering holds"
[ "$failures" = 0 ]
