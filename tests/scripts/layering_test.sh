#!/usr/bin/env bash
# The layering of the source tree: common/ (what the engine and the server share) includes none of
# them, the engine includes nothing of the game, the server nothing of the engine or the game, only engine/platform/ includes SDL, OpenGL or Dear ImGui, and each layer
# of game/ includes only the layers below it (tests exercise the layers together and may reach up).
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

forbid "a file of common/ includes the engine, the game or the server" "" common -- 'engine/|game/|server/'
forbid "an engine file includes a game header" "" engine -- 'game/'
forbid "a server file includes the engine or the game" "" server -- 'engine/|game/'
forbid "a file outside engine/platform/ includes SDL, OpenGL or ImGui" '^engine/platform/' \
  engine game server app tools bench tests -- 'SDL|GL/|glew|imgui|backends/imgui'

# The engine names no product: the program gives its names through AppInfo (its tests run under the
# game's names, which the build gives them).
hits=$(find engine -type f \( -name '*.cpp' -o -name '*.h' -o -name 'CMakeLists.txt' \) ! -name '*_test.cpp' ! -name '*_test.h' -print0 |
       xargs -0 -r grep -niE 'dance ?tiles' || true)
if [ -n "$hits" ]; then
  echo "FAIL: the engine names the product:"
  echo "$hits"
  failures=$((failures + 1))
fi

# game/'s layers, lowest first.
game_layers=(base rules progression audio services ui shops board scenes)
for ((i = 0; i < ${#game_layers[@]}; i++)); do
  layer=${game_layers[$i]}
  above=$(IFS='|'; echo "${game_layers[*]:$((i + 1))}")
  [ -n "$above" ] || continue
  [ -d "game/$layer" ] || { echo "FAIL: game/$layer is missing"; failures=$((failures + 1)); continue; }
  hits=$(find "game/$layer" -type f \( -name '*.cpp' -o -name '*.h' \) ! -name '*_test.cpp' -print0 |
         xargs -0 -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"game/($above)/" || true)
  if [ -n "$hits" ]; then
    echo "FAIL: game/$layer includes a layer above it:"
    echo "$hits"
    failures=$((failures + 1))
  fi
done
# Below the board and the scenes, the board controller is reached only through its BoardLink.
hits=$(grep -rnE "MetroGame::instance" game --include='*.cpp' --include='*.h' | grep -vE '^game/(board|scenes)/|_test\.cpp:' || true)
if [ -n "$hits" ]; then
  echo "FAIL: the board controller is reached below the board:"
  echo "$hits"
  failures=$((failures + 1))
fi
# Every folder of game/ is one of its layers.
for d in game/*/; do
  d=${d#game/}; d=${d%/}
  case " ${game_layers[*]} " in *" $d "*) ;; *) echo "FAIL: game/$d is no layer"; failures=$((failures + 1)) ;; esac
done

[ "$failures" = 0 ] && echo "layering holds"
[ "$failures" = 0 ]
