#!/bin/sh
# Draws the leaderboard screen's pictures into assets/Textures/UI: the trophy of its title, the
# medal of the first three ranks (drawn light, tinted gold, silver and bronze by the screen), the
# unreachable-server mark, the name pen and the row strip. Needs ImageMagick.
set -eu
ui="$(dirname "$0")/../assets/Textures/UI"
mkdir -p "$ui"
png() { convert "$@"; }

# The trophy: a golden cup on a stem and a dark base.
png -size 200x200 xc:none -fill '#f2c45a' -stroke '#b07d1e' -strokewidth 4 \
  -draw 'path "M 50,30 L 150,30 L 146,80 Q 140,128 100,136 Q 60,128 54,80 Z"' \
  -fill none -stroke '#f2c45a' -strokewidth 12 -draw 'arc 18,40 70,100 90,270' -draw 'arc 130,40 182,100 270,90' \
  -stroke '#b07d1e' -strokewidth 4 -fill '#e8b64c' -draw 'rectangle 90,134 110,160' \
  -fill '#5b3c8f' -stroke '#3a2560' -draw 'roundrectangle 56,158 144,186 8,8' \
  -fill '#fff2c4' -stroke none -draw 'ellipse 82,62 10,22 0,360' -strip "PNG32:$ui/Trophy.png"
# The medal: a ribbon and a light disc that carries the rank (tinted gold, silver or bronze).
png -size 128x128 xc:none -fill '#d9d9e8' -draw 'polygon 34,0 60,0 70,50 48,56' -draw 'polygon 94,0 68,0 58,50 80,56' \
  -fill '#ffffff' -stroke '#bdbdcc' -strokewidth 5 -draw 'circle 64,84 64,44' \
  -fill none -stroke '#e4e4f0' -strokewidth 3 -draw 'circle 64,84 64,54' -strip "PNG32:$ui/Medal.png"
# The unreachable server: a cloud crossed out.
png -size 240x180 xc:none -fill '#8c7ae0' -draw 'circle 80,100 80,60' -draw 'circle 130,80 130,30' \
  -draw 'circle 176,104 176,70' -draw 'roundrectangle 40,100 210,140 20,20' \
  -stroke '#ff5c7a' -strokewidth 16 -draw 'line 40,20 200,170' -stroke '#1a1035' -strokewidth 5 -draw 'line 52,14 212,164' \
  -strip "PNG32:$ui/Offline.png"
# The name pen.
png -size 128x128 xc:none -fill '#ffd75a' -stroke '#7a5a12' -strokewidth 4 \
  -draw 'polygon 30,98 88,26 106,40 48,112' -fill '#ff8fb8' -draw 'polygon 88,26 98,14 116,28 106,40' \
  -fill '#3a2d70' -draw 'polygon 30,98 48,112 22,118' -strip "PNG32:$ui/Pen.png"
# A board row: a soft violet strip with a light left edge (the player's own row is tinted).
png -size 512x64 gradient:'#ffffff-#cfc6f0' -rotate 90 -resize 512x64! -alpha set \
  \( -size 512x64 xc:none -fill white -draw 'roundrectangle 0,0 511,63 20,20' \) -compose dst-in -composite \
  -strip "PNG32:$ui/Row.png"
