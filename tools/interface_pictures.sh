#!/bin/sh
# Draws the interface pictures of the board scene's panels into assets/: the card, tab, bubble
# and backdrop art, the lock, check, return, burst and ring marks (assets/Textures/UI), and the
# content-kind and board-item icons (assets/Pictures). Needs ImageMagick and the Nanum fonts
# (Debian: imagemagick, fonts-nanum).
set -eu
root="$(dirname "$0")/../assets"
ui="$root/Textures/UI"
pics="$root/Pictures"
font=/usr/share/fonts/truetype/nanum/NanumSquareRoundEB.ttf
[ -f "$font" ] || font=/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf
mkdir -p "$ui" "$pics"
png() { convert "$@"; }

# Cards: a deep violet panel with a soft inner glow; the selected one has a pink rim.
png -size 256x256 xc:none -fill '#2a1f52' -draw 'roundrectangle 2,2 253,253 28,28' \
  \( -size 256x256 radial-gradient:'#5a46a0'-none \) -compose over -composite \
  -fill none -stroke '#6d5bb8' -strokewidth 3 -draw 'roundrectangle 3,3 252,252 27,27' -strip "PNG32:$ui/Card.png"
png -size 256x256 xc:none -fill '#3b2670' -draw 'roundrectangle 2,2 253,253 28,28' \
  \( -size 256x256 radial-gradient:'#a04a9a'-none \) -compose over -composite \
  -fill none -stroke '#ff5c9a' -strokewidth 7 -draw 'roundrectangle 5,5 250,250 25,25' -strip "PNG32:$ui/CardActive.png"
# Tabs.
png -size 320x120 xc:none -fill '#2b2350' -draw 'roundrectangle 0,0 319,119 40,40' \
  -fill none -stroke '#55479a' -strokewidth 3 -draw 'roundrectangle 2,2 317,117 38,38' -strip "PNG32:$ui/Tab.png"
png -size 320x120 gradient:'#ff6fa8-#e0357a' -alpha set \( -size 320x120 xc:none -fill white -draw 'roundrectangle 0,0 319,119 40,40' \) \
  -compose dst-in -composite -fill none -stroke '#ffd1e4' -strokewidth 3 -draw 'roundrectangle 2,2 317,117 38,38' \
  -strip "PNG32:$ui/TabActive.png"
# The host's speech bubble, with its tail toward the host on the left.
png -size 400x160 xc:none -fill '#fff6fb' -draw 'roundrectangle 18,0 399,159 40,40' \
  -draw 'polygon 0,112 30,92 30,136' -strip "PNG32:$ui/Bubble.png"
# The panel's backdrop: a night club's dark gradient with a few soft spotlights.
png -size 540x960 gradient:'#1d1240-#07040f' \
  \( -size 540x960 xc:none -fill '#ff4f9a22' -draw 'ellipse 120,140 220,260 0,360' \
     -fill '#4fb8ff1c' -draw 'ellipse 430,380 200,300 0,360' -fill '#ffd24f14' -draw 'ellipse 270,820 320,200 0,360' -blur 0x40 \) \
  -compose screen -composite -strip "PNG32:$ui/Backdrop.png"
# The lock: a golden padlock.
png -size 160x160 xc:none -fill none -stroke '#e8b64c' -strokewidth 16 -draw 'arc 44,20 116,96 180,360' \
  -draw 'line 44,58 44,78' -draw 'line 116,58 116,78' -stroke none -fill '#f2c45a' -draw 'roundrectangle 26,70 134,148 14,14' \
  -fill '#6b4a12' -draw 'circle 80,100 80,112' -draw 'rectangle 75,104 85,130' -strip "PNG32:$ui/Lock.png"
# The in-use mark: a green disc with a white tick.
png -size 128x128 xc:none -fill '#2fbf71' -stroke white -strokewidth 6 -draw 'circle 64,64 64,8' \
  -fill none -stroke white -strokewidth 14 -draw 'polyline 34,66 56,88 96,42' -strip "PNG32:$ui/Check.png"
# The return button: a round arrow pointing back.
png -size 150x150 xc:none -fill '#3a2d70' -stroke '#8c7ae0' -strokewidth 5 -draw 'circle 75,75 75,6' \
  -fill white -stroke none -draw 'polygon 40,75 78,43 78,63 112,63 112,87 78,87 78,107' -strip "PNG32:$ui/Return.png"
# A starburst behind a won item.
png -size 400x400 xc:none -fill '#ffd75a' \
  -draw 'polygon 200,0 228,140 340,60 262,172 400,200 262,228 340,340 228,260 200,400 172,260 60,340 138,228 0,200 138,172 60,60 172,140' \
  -blur 0x6 -channel A -evaluate multiply 0.85 +channel -strip "PNG32:$ui/Burst.png"
# The remix card's spectrum rings.
png -size 200x200 xc:none -fill none -stroke '#4fd0ff' -strokewidth 12 -draw 'circle 100,100 100,14' -blur 0x2 -strip "PNG32:$ui/RingOuter.png"
png -size 200x200 xc:none -fill '#ff5c9a' -stroke '#ffd1e4' -strokewidth 8 -draw 'circle 100,100 100,30' -strip "PNG32:$ui/RingInner.png"

# Content kinds: a dancing figure, a stage with a spotlight, a music note.
disc() { echo "-size 256x256 xc:none -fill $1 -draw 'circle 128,128 128,6'"; }
png -size 256x256 xc:none -fill '#ff5c9a' -draw 'circle 128,128 128,6' -fill white \
  -draw 'circle 140,58 140,80' -stroke white -strokewidth 20 -fill none \
  -draw 'line 132,92 118,150' -draw 'polyline 128,106 170,84 200,54' -draw 'polyline 126,108 84,118 62,96' \
  -draw 'polyline 118,150 150,186 150,222' -draw 'polyline 118,150 88,184 60,196' -strip "PNG32:$pics/IconDance.png"
png -size 256x256 xc:none -fill '#4f7bff' -draw 'circle 128,128 128,6' -fill '#fff3b0' \
  -draw 'polygon 104,40 152,40 212,196 44,196' -fill '#2a1f52' -draw 'rectangle 30,190 226,214' \
  -fill '#ffd24f' -draw 'roundrectangle 100,24 156,52 8,8' -strip "PNG32:$pics/IconStage.png"
png -size 256x256 xc:none -fill '#9b4fff' -draw 'circle 128,128 128,6' -fill white \
  -draw 'ellipse 92,182 30,22 0,360' -draw 'ellipse 176,162 30,22 0,360' -draw 'rectangle 110,56 124,182' \
  -draw 'rectangle 194,40 208,162' -draw 'polygon 110,56 208,34 208,64 110,86' -strip "PNG32:$pics/IconRemix.png"
# Board items: Ban (a block struck out), Trim (the small tiles swept away), Change (two blocks
# swapping places).
png -size 256x256 xc:none -fill '#ff7a3c' -draw 'roundrectangle 8,8 247,247 48,48' -fill '#ffe1c8' \
  -draw 'roundrectangle 64,64 192,192 20,20' -fill none -stroke '#c0182e' -strokewidth 22 -draw 'circle 128,128 128,40' \
  -draw 'line 66,190 190,66' -strip "PNG32:$pics/ItemBan.png"
png -size 256x256 xc:none -fill '#2fbf71' -draw 'roundrectangle 8,8 247,247 48,48' -fill '#e6fff0' \
  -draw 'roundrectangle 40,120 112,192 14,14' -draw 'roundrectangle 144,120 216,192 14,14' \
  -fill '#1c7a45' -font "$font" -pointsize 44 -gravity northwest -annotate +62+132 '2' -annotate +166+132 '4' \
  -fill none -stroke white -strokewidth 12 -draw 'arc 40,30 216,150 200,340' \
  -stroke none -fill white -draw 'polygon 204,56 228,96 186,92' -strip "PNG32:$pics/ItemTrim.png"
png -size 256x256 xc:none -fill '#4f7bff' -draw 'roundrectangle 8,8 247,247 48,48' -fill '#ffe9a8' \
  -draw 'roundrectangle 36,36 112,112 14,14' -fill '#ffb0d0' -draw 'roundrectangle 144,144 220,220 14,14' \
  -fill none -stroke white -strokewidth 12 -draw 'arc 80,80 200,200 270,360' -draw 'arc 56,56 176,176 90,180' \
  -stroke none -fill white -draw 'polygon 186,124 214,124 200,150' -draw 'polygon 42,132 70,132 56,106' \
  -strip "PNG32:$pics/ItemChange.png"
# Remix sleeves: a record on a sleeve in the remix's own colour, with its number.
hues="#ff5c9a #ffb347 #4fd0ff #9b6bff #4fff9a #ff7a3c #5c7bff #ff4fd8 #3cc8b4 #ffd24f #a0ff4f #ff6f6f #6fb8ff #d86bff #4fffe0 #ffa0c8"
i=0
for hue in $hues; do
  png -size 256x256 xc:none -fill "$hue" -draw 'roundrectangle 4,4 251,251 28,28' \
    -fill '#120c22' -draw 'circle 150,128 150,24' -fill none -stroke '#2a2240' -strokewidth 3 \
    -draw 'circle 150,128 150,44' -draw 'circle 150,128 150,64' -draw 'circle 150,128 150,84' -stroke none \
    -fill "$hue" -draw 'circle 150,128 150,104' -fill '#120c22' -draw 'circle 150,128 150,124' \
    -fill white -font "$font" -pointsize 56 -gravity northwest -annotate +22+170 "$((i + 1))" \
    -strip "PNG32:$pics/Remix$i.png"
  i=$((i + 1))
done
echo "$ui" "$pics"
