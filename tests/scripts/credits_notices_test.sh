#!/usr/bin/env bash
# The credits' notices name every third-party component the game is made of: each shared library
# the program loads (its NEEDED entries), the libraries compiled into it (found by their symbols)
# and every font the game ships. A library added to the build without its notice fails here.
# Usage: credits_notices_test.sh PROGRAM ASSETS_FOLDER
set -uo pipefail
program=${1:?usage: credits_notices_test.sh PROGRAM ASSETS_FOLDER}
assets=${2:?usage: credits_notices_test.sh PROGRAM ASSETS_FOLDER}
notices="$assets/Data/ThirdPartyNotices.txt"
[ -f "$notices" ] || { echo "no notices file $notices"; exit 1; }

failures=0
# needs WHAT HEADING LICENCE: the notices have a "## " heading containing HEADING, followed within
# its entry by a copyright line and the licence LICENCE; the licence's text follows the list.
needs() {
  local what=$1 heading=$2 licence=$3
  local entry
  entry=$(awk -v h="$heading" 'index($0, "## ") == 1 { on = index($0, h) > 0; if (on) found = 1 } on { print } END { exit !found }' "$notices") || {
    echo "FAIL: $what: no entry headed \"$heading\" in the notices"
    failures=$((failures + 1))
    return
  }
  if ! grep -qiE "copyright|public domain" <<<"$entry"; then
    echo "FAIL: $what: the entry \"$heading\" has no copyright line"
    failures=$((failures + 1))
  fi
  if ! grep -qF "Licence: " <<<"$entry" || ! grep -qF "$licence" <<<"$entry"; then
    echo "FAIL: $what: the entry \"$heading\" does not name its licence \"$licence\""
    failures=$((failures + 1))
  fi
  if [ "$licence" != "public domain" ] && [ "$licence" != "FreeType License (FTL)" ] &&
     ! grep -q "^## ${licence%% (*}" "$notices"; then
    echo "FAIL: $what: the text of \"$licence\" is not among the licence texts"
    failures=$((failures + 1))
  fi
}

# The shared libraries: what each NEEDED entry is, or that it is the system's own runtime.
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "cannot read the NEEDED entries of $program"; exit 1; }
for lib in $needed; do
  case "$lib" in
    libc.so.*|libm.so.*|libstdc++.so.*|libgcc_s.so.*|ld-linux*|libpthread.so.*|libdl.so.*|librt.so.*) ;;
    # The sanitizer builds' runtime (the compiler's, never shipped).
    libasan.so.*|libubsan.so.*|liblsan.so.*|libtsan.so.*) ;;
    libSDL2-2.0.so.*) needs "$lib" "SDL 2" "zlib License" ;;
    libGL.so.*|libGLX.so.*|libOpenGL.so.*|libEGL.so.*) needs "$lib" "libglvnd" "MIT License" ;;
    libGLEW.so.*) needs "$lib" "GLEW" "Modified BSD License" ;;
    libfreetype.so.*) needs "$lib" "FreeType" "FreeType License (FTL)" ;;
    libstb.so.*) needs "$lib" "stb" "MIT License" ;;
    libvorbis.so.*|libvorbisfile.so.*|libvorbisenc.so.*) needs "$lib" "libvorbis" "BSD 3-Clause License" ;;
    libogg.so.*) needs "$lib" "libogg" "BSD 3-Clause License" ;;
    libkissfft*) needs "$lib" "KISS FFT" "BSD 3-Clause License" ;;
    libcurl.so.*) needs "$lib" "libcurl" "curl License" ;;
    libssl.so.*|libcrypto.so.*) needs "$lib" "OpenSSL" "Apache License 2.0" ;;
    libsqlite3.so.*) needs "$lib" "SQLite" "public domain" ;;
    libpqxx*) needs "$lib" "libpqxx" "BSD 3-Clause License"
              needs "$lib (its libpq)" "libpq" "PostgreSQL License" ;;
    libpq.so.*) needs "$lib" "libpq" "PostgreSQL License" ;;
    *) echo "FAIL: $program loads $lib, which the notices test does not know: add its notice and a case here"
       failures=$((failures + 1)) ;;
  esac
done

# Libraries compiled into the program, found by their namespaces.
symbols=$(nm -C --defined-only "$program" 2>/dev/null | awk '{ $1 = ""; $2 = ""; print }')
[ -n "$symbols" ] || { echo "cannot read the symbols of $program (stripped?)"; exit 1; }
grep -q "ImGui::" <<<"$symbols" && needs "compiled-in Dear ImGui" "Dear ImGui" "MIT License"
grep -q "nlohmann::" <<<"$symbols" && needs "compiled-in nlohmann::json" "JSON for Modern C++" "MIT License"
grep -q "boost::" <<<"$symbols" && needs "compiled-in Boost" "Boost" "Boost Software License 1.0"
grep -q "httplib::" <<<"$symbols" && needs "compiled-in cpp-httplib" "cpp-httplib" "MIT License"

# The fonts the game ships: each family with its licence.
for font in "$assets"/Fonts/*.ttf "$assets"/Fonts/*.otf; do
  [ -e "$font" ] || continue
  family=$(basename "$font" | sed -E 's/(Bold|Regular|Light|ExtraBold)?\.(ttf|otf)$//')
  needs "font $(basename "$font")" "$family" "SIL Open Font License"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures problem(s) in $notices"
  exit 1
fi
echo "the notices name every component of $(basename "$program")"
