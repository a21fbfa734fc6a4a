#!/bin/sh
# Draws the stand-alone board's two overlay pictures into assets/Textures/: the new-game button's
# face (its caption is drawn over it in the player's language) and the picture behind the
# game-over banner (drawn at half opacity over the board). Needs ImageMagick (Debian: imagemagick).
set -eu
out="$(dirname "$0")/../assets/Textures"
mkdir -p "$out"
# A soft top light and a darker lower edge, so the face reads as a pressable button.
convert -size 476x152 xc:none -fill '#7a6656' -draw 'roundrectangle 0,6 475,151 30,30' \
  -fill '#8f7a66' -draw 'roundrectangle 0,0 475,143 30,30' \
  -fill '#a08b77' -draw 'roundrectangle 8,6 467,60 24,24' \
  -strip "PNG32:$out/NewGame.png"
convert -size 472x472 xc:none -fill '#eee4da' -draw 'roundrectangle 0,0 471,471 18,18' \
  -strip "PNG32:$out/GameOver.png"
