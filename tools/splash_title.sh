#!/bin/sh
# Draws the start-up scene's title pictures into assets/Textures/: a night stage in violet and
# rose, a tilted board of glowing numbered tiles and the game's name, laid out for each shape of
# screen: Title.png (portrait, 1080 x 1920), TitleWide.png (landscape, 1920 x 1080: the name
# and the loading line at the left, the board at the right) and TitleSquare.png (1080 x 1080).
# The scene puts its loading bar and status line on each picture's free space (StartupScene.cpp).
# Needs ImageMagick and the Nanum fonts (Debian: imagemagick, fonts-nanum).
set -eu
out="$(dirname "$0")/../assets/Textures"
bold=/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf
[ -f "$bold" ] || bold=/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# The stage: a deep gradient with two soft spotlights from above.
convert -size 1080x1920 gradient:'#1a0f3a'-'#4a1450' "$tmp/bg.png"
convert -size 1080x1920 xc:none -fill 'rgba(255,160,220,0.22)' -draw 'polygon 180,0 420,0 700,1500 -200,1500' \
  -fill 'rgba(140,200,255,0.18)' -draw 'polygon 660,0 900,0 1300,1500 380,1500' -blur 0x40 "$tmp/spots.png"

# A 4 x 4 board of tiles, each colour with its number.
colours="#ff5c9e #ffb347 #7ee0ff #b48cff #ff7a59 #5cf2b0 #ffd95c #6c8cff #ff5cf0 #9cff5c #ff9e5c #5cc8ff #e05cff #5cffda #ffef5c #ff5c70"
values="2 4 8 16 32 64 128 256 512 1024 2048 4096 8 2 16 4"
draw=""
i=0
set -- $values
for c in $colours; do
  x=$((i % 4)); y=$((i / 4))
  x0=$((40 + x * 190)); y0=$((40 + y * 190))
  draw="$draw -fill '$c' -draw \"roundrectangle $x0,$y0 $((x0 + 170)),$((y0 + 170)) 28,28\""
  v=$1; shift
  size=72; [ ${#v} -ge 3 ] && size=56; [ ${#v} -ge 4 ] && size=44
  draw="$draw -fill '#1a0f3a' -pointsize $size -annotate +$((x0 + 85 - ${#v} * size * 3 / 10))+$((y0 + 85 + size * 35 / 100)) $v"
  i=$((i + 1))
done
eval convert -size 800x800 "xc:'rgba(20,10,45,0.85)'" -font "$bold" $draw "$tmp/board.png"
convert "$tmp/board.png" \( +clone -background '#ff5cc8' -shadow 80x30+0+0 \) +swap -background none -layers merge \
  +repage -virtual-pixel transparent -distort Perspective '0,0 180,40  800,0 620,40  0,800 0,520  800,800 800,520' \
  "$tmp/tilted.png"

# The name, with a rose glow.
convert -size 1080x420 xc:none -font "$bold" -pointsize 170 -gravity center -fill '#ff5cc8' -annotate +0-60 'DANCE' \
  -annotate +0+110 'TILES' -blur 0x18 "$tmp/glow.png"
convert -size 1080x420 xc:none -font "$bold" -pointsize 170 -gravity center -fill '#fff4fb' -stroke '#ff8ad8' \
  -strokewidth 4 -annotate +0-60 'DANCE' -annotate +0+110 'TILES' "$tmp/name.png"

convert "$tmp/bg.png" "$tmp/spots.png" -composite \
  "$tmp/glow.png" -geometry +0+260 -composite "$tmp/name.png" -geometry +0+260 -composite \
  "$tmp/tilted.png" -geometry +80+820 -composite \
  -strip "PNG24:$out/Title.png"

# Landscape: the same stage a screen wide, the loading line under the name.
convert -size 1920x1080 gradient:'#1a0f3a'-'#4a1450' "$tmp/bgw.png"
convert -size 1920x1080 xc:none -fill 'rgba(255,160,220,0.22)' -draw 'polygon 260,0 520,0 860,1080 -120,1080' \
  -fill 'rgba(140,200,255,0.18)' -draw 'polygon 1180,0 1440,0 1900,1080 960,1080' -blur 0x40 "$tmp/spotsw.png"
convert "$tmp/bgw.png" "$tmp/spotsw.png" -composite \
  "$tmp/glow.png" -geometry -60+200 -composite "$tmp/name.png" -geometry -60+200 -composite \
  "$tmp/tilted.png" -geometry +960+250 -composite \
  -strip "PNG24:$out/TitleWide.png"

# Square: the name above a smaller board, the loading line below it.
convert -size 1080x1080 gradient:'#1a0f3a'-'#4a1450' "$tmp/bgs.png"
convert -size 1080x1080 xc:none -fill 'rgba(255,160,220,0.22)' -draw 'polygon 180,0 420,0 700,1080 -200,1080' \
  -fill 'rgba(140,200,255,0.18)' -draw 'polygon 660,0 900,0 1300,1080 380,1080' -blur 0x40 "$tmp/spotss.png"
convert "$tmp/glow.png" -resize 80% "$tmp/glows.png"
convert "$tmp/name.png" -resize 80% "$tmp/names.png"
convert "$tmp/tilted.png" -resize 76% "$tmp/tilteds.png"
convert "$tmp/bgs.png" "$tmp/spotss.png" -composite \
  "$tmp/glows.png" -geometry +108+10 -composite "$tmp/names.png" -geometry +108+10 -composite \
  "$tmp/tilteds.png" -geometry +236+360 -composite \
  -strip "PNG24:$out/TitleSquare.png"
