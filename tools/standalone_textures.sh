#!/bin/sh
# Draws the stand-alone board's two overlay pictures into assets/Textures/: the new-game button
# (200 x 64) and the picture behind the game-over banner (472 x 472, drawn at half opacity).
# Needs ImageMagick and the Nanum fonts (Debian: imagemagick, fonts-nanum).
set -eu
out="$(dirname "$0")/../assets/Textures"
font=/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf
mkdir -p "$out"
convert -size 200x64 xc:none -fill '#8f7a66' -draw 'roundrectangle 0,0 199,63 10,10' \
  -font "$font" -pointsize 28 -fill '#f9f6f2' -gravity center -annotate 0 'New Game' \
  -strip "PNG32:$out/NewGame.png"
convert -size 472x472 xc:none -fill '#eee4da' -draw 'roundrectangle 0,0 471,471 18,18' \
  -strip "PNG32:$out/GameOver.png"
