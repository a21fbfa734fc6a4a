#!/usr/bin/env bash
# Installs the Debian packages the game, its server and its tests need, asking apt only for the
# ones that are missing so a second run costs nothing. Sourced by ./scripts/run and ./scripts/test.

DT_PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libglew-dev libimgui-dev libstb-dev libfreetype-dev fonts-nanum libkissfft-dev libvorbis-dev
  libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev
  libsqlite3-dev libpq-dev libpqxx-dev libssl-dev libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb libgl1-mesa-dri imagemagick
  postgresql nginx
  python3-psycopg2 python3-selenium chromium chromium-driver
  dpkg-dev fakeroot lintian desktop-file-utils appstream curl file
)

dt_as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

dt_ensure_packages() {
  local missing=()
  local p
  for p in "${DT_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  dt_as_root apt-get update -q
  dt_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# DT_JOBS caps the parallel jobs (several builds sharing one machine); default one per core.
dt_jobs() {
  echo "${DT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
}
