#!/usr/bin/env bash
# Fetches the sources of the libraries the browser build links (SDL2, FreeType, Ogg, Vorbis,
# kissfft, Dear ImGui) from Debian's own source packages and builds SDL2 and FreeType for
# WebAssembly, once: the results are cached under build/web-deps, so a second build compiles only
# the game. Sourced by ./scripts/web.

DT_WEB_DEPS_VERSION=1  # raise when a library's build changes, so caches are rebuilt

dt_web_deps() {
  local root="$1"            # project root
  local out="$root/build/web-deps"
  local prefix="$out/prefix"
  local stamp="$out/stamp-$DT_WEB_DEPS_VERSION"
  [ -f "$stamp" ] && return 0
  mkdir -p "$out/src" "$out/apt/lists/partial" "$out/apt/sources.list.d" "$prefix/include" "$prefix/lib"

  # Source packages come through a deb-src entry of our own, in our own apt state, so the
  # machine's apt configuration is left as it is.
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  cat > "$out/apt/sources.list.d/dancetiles-src.sources" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  local aptopts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$out/apt/sources.list.d"
                 -o "Dir::State::Lists=$out/apt/lists" -o "Dir::Cache=$out/apt/cache" -o "APT::Sandbox::User=root")
  mkdir -p "$out/apt/cache/archives/partial"
  echo "web: reading Debian's source index"
  apt-get -q "${aptopts[@]}" update >/dev/null || { echo "web: apt-get update for the source packages failed" >&2; return 1; }

  local pkg
  for pkg in libsdl2 freetype libogg libvorbis kissfft imgui; do
    if ! ls -d "$out/src/$pkg"-*/ >/dev/null 2>&1 || [ ! -f "$out/src/.$pkg.unpacked" ]; then
      echo "web: fetching the source of $pkg"
      (cd "$out/src" && apt-get -q "${aptopts[@]}" source "$pkg" >/dev/null) || { echo "web: apt-get source $pkg failed" >&2; return 1; }
      touch "$out/src/.$pkg.unpacked"
    fi
  done
  local jobs
  jobs="$(dt_jobs)"
  local emflags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
                 -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread)

  dt_web_cmake() {  # name source-dir extra-args...
    local name="$1" src="$2"; shift 2
    echo "web: building $name for the browser"
    emcmake cmake -S "$src" -B "$out/build-$name" "${emflags[@]}" "$@" >"$out/build-$name.log" 2>&1 &&
      cmake --build "$out/build-$name" -j "$jobs" >>"$out/build-$name.log" 2>&1 &&
      cmake --install "$out/build-$name" >>"$out/build-$name.log" 2>&1 ||
      { echo "web: building $name failed; see $out/build-$name.log" >&2; return 1; }
  }
  local d
  d="$(ls -d "$out"/src/libsdl2-2*/ | head -1)"
  dt_web_cmake sdl2 "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF || return 1
  d="$(ls -d "$out"/src/freetype-2*/ | head -1)"
  dt_web_cmake freetype "$d" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON || return 1
  # Ogg, Vorbis, kissfft and Dear ImGui are a handful of sources each: the game's own build
  # compiles them from these folders (cmake/DtWeb.cmake).
  touch "$stamp"
}
