#!/bin/sh
# Renders the catalogue's pictures from the models (dt_catalogue_pictures, built with the game)
# and puts them under assets/: the dance and stage pictures (assets/Pictures) and the dance set
# panel's host (assets/Textures/UI/Host.png, its key colour made transparent). Needs a display
# (for example: xvfb-run tools/catalogue_pictures.sh build/test-plain) and ImageMagick.
# Usage: tools/catalogue_pictures.sh BUILD_FOLDER
set -eu
build="${1:?usage: tools/catalogue_pictures.sh BUILD_FOLDER}"
root="$(dirname "$0")/../assets"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
SDL_AUDIODRIVER=dummy "$build/tools/dt_catalogue_pictures" "$tmp" >/dev/null
mkdir -p "$root/Pictures" "$root/Textures/UI"
for f in "$tmp"/Dance*.png "$tmp"/Stage*.png; do
  convert "$f" -resize 256x256 -strip "PNG32:$root/Pictures/$(basename "$f")"
done
convert "$tmp/Host.png" -fuzz 18% -transparent '#00ff00' -trim +repage -resize 300x360 -strip "PNG32:$root/Textures/UI/Host.png"
echo "$root/Pictures $root/Textures/UI/Host.png"
