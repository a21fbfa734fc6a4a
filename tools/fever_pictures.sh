#!/bin/sh
# Draws the fever-time pictures of the board scene into assets/Pictures: the neon "FEVER" sign
# (lit and dark), the fever button (a glowing disc with a play mark and a gift) and the hand that
# points at it. Needs ImageMagick and the Nanum fonts (Debian: imagemagick, fonts-nanum).
set -eu
pics="$(dirname "$0")/../assets/Pictures"
font=/usr/share/fonts/truetype/nanum/NanumSquareRoundEB.ttf
[ -f "$font" ] || font=/usr/share/fonts/truetype/nanum/NanumSquareB.ttf
[ -f "$font" ] || font=/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf
mkdir -p "$pics"

# The sign: a dark board with a thin frame and the word in neon tubes. Lit, the tubes are white-hot
# in a pink halo and the frame glows cyan; dark, the same tubes are dull glass.
sign() { # $1 tube colour, $2 core colour, $3 frame colour, $4 halo blur (0: none), $5 output
  convert -size 520x220 xc:none \
    -fill '#140b26' -draw 'roundrectangle 10,10 509,209 36,36' \
    \( -size 520x220 xc:none -fill none -stroke "$3" -strokewidth 10 -draw 'roundrectangle 22,22 497,197 28,28' \
       -fill none -stroke "$1" -strokewidth 14 -font "$font" -pointsize 128 -gravity center -annotate +0+6 'FEVER' \
       \( +clone -blur "0x$4" \) -compose over -composite \) -compose over -composite \
    -fill "$2" -stroke none -font "$font" -pointsize 128 -gravity center -annotate +0+6 'FEVER' \
    -strip "PNG32:$5"
}
sign '#ff3d8b' '#fff0f7' '#38e8ff' 14 "$pics/FeverSign.png"
sign '#4a2a48' '#6a5068' '#2a3a4c' 0 "$pics/FeverSignDark.png"

# The halo behind the lit sign: soft pink and cyan light spilling onto the wall.
convert -size 640x340 xc:none -fill '#ff3d8bb0' -draw 'roundrectangle 70,70 569,269 60,60' \
  -fill '#38e8ff60' -draw 'roundrectangle 40,50 599,289 70,70' -blur 0x26 -strip "PNG32:$pics/FeverGlow.png"

# The button: a hot disc with a white rim, a play mark and a small gift box, sparkles around.
convert -size 300x300 radial-gradient:'#ffe27a-#ff3d8b' -alpha set \
  \( -size 300x300 xc:none -fill white -draw 'circle 150,150 150,14' \) -compose dst-in -composite -compose over \
  -fill none -stroke white -strokewidth 12 -draw 'circle 150,150 150,20' \
  -stroke '#b0145a' -strokewidth 4 -draw 'circle 150,150 150,10' \
  -stroke none -fill white -draw 'polygon 112,84 112,196 206,140' \
  -fill '#4fd0ff' -stroke white -strokewidth 5 -draw 'roundrectangle 170,178 246,246 8,8' \
  -stroke none -fill white -draw 'rectangle 202,178 214,246' -draw 'rectangle 170,206 246,218' \
  -fill none -stroke white -strokewidth 6 -draw 'ellipse 196,172 14,10 0,360' -draw 'ellipse 220,172 14,10 0,360' \
  -stroke none -fill '#fff6a8' -draw 'polygon 54,46 60,66 80,72 60,78 54,98 48,78 28,72 48,66' \
  -draw 'polygon 252,40 256,52 268,56 256,60 252,72 248,60 236,56 248,52' \
  -strip "PNG32:$pics/FeverButton.png"

# The hand: a white glove pointing to the right, outlined, with its cuff.
convert -size 240x200 xc:none -stroke '#2a1f52' -strokewidth 8 -fill white \
  -draw 'roundrectangle 100,70 228,106 18,18' \
  -draw 'roundrectangle 52,60 150,170 34,34' \
  -draw 'roundrectangle 110,104 168,132 14,14' \
  -draw 'roundrectangle 106,128 160,154 13,13' \
  -draw 'roundrectangle 96,150 146,174 12,12' \
  -draw 'roundrectangle 84,96 156,122 13,13' \
  -fill '#ff5c9a' -draw 'roundrectangle 12,62 62,172 12,12' \
  -stroke none -fill white -draw 'rectangle 56,70 66,160' \
  -strip "PNG32:$pics/FeverHand.png"


# The stand-in advertisements of the test network (--fake-ads): a banner strip, a poster for the
# full-screen advertisement, a video still and the close mark.
convert -size 1080x150 gradient:'#1fb6c9-#6a3df0' -rotate 0 \
  \( -size 1080x150 xc:none -fill '#ffffff30' -draw 'circle 980,20 980,110' -draw 'circle 60,140 60,70' \) -compose over -composite \
  -fill '#ffd24f' -stroke white -strokewidth 5 -draw 'roundrectangle 40,30 130,120 18,18' \
  -fill white -stroke none -draw 'polygon 70,52 70,98 108,75' \
  -fill '#ffffffd0' -stroke none -draw 'roundrectangle 930,52 1040,98 20,20' -fill '#6a3df0' -font "$font" -pointsize 30 \
  -gravity northwest -annotate +952+58 'AD' -strip "PNG32:$pics/FakeAdBanner.png"
convert -size 600x600 gradient:'#ff7ab8-#5a2bd8' \
  \( -size 600x600 xc:none -fill '#ffe27a' -draw 'circle 300,250 300,110' -fill '#ffffff40' -draw 'circle 300,250 300,80' \) -compose over -composite \
  -fill '#2a1f52' -draw 'polygon 0,600 0,430 120,360 240,450 360,330 480,420 600,350 600,600' \
  -fill '#ffffff' -draw 'polygon 280,200 280,300 360,250' -strip "PNG32:$pics/FakeAdPoster.png"
convert -size 600x600 gradient:'#0f0a24-#3a1f78' \
  \( -size 600x600 xc:none -fill '#ff3d8b60' -draw 'polygon 180,0 230,0 330,600 80,600' -fill '#38e8ff50' -draw 'polygon 380,0 430,0 540,600 290,600' -blur 0x8 \) \
  -compose screen -composite \
  -fill '#ffffffe0' -draw 'circle 300,300 300,210' -fill '#3a1f78' -draw 'polygon 270,250 270,350 355,300' \
  -fill '#ffd24f' -draw 'rectangle 0,540 600,560' -strip "PNG32:$pics/FakeAdVideo.png"
convert -size 120x120 xc:none -fill '#000000a0' -stroke white -strokewidth 6 -draw 'circle 60,60 60,8' \
  -stroke white -strokewidth 10 -draw 'line 40,40 80,80' -draw 'line 80,40 40,80' -strip "PNG32:$pics/FakeAdClose.png"
echo "$pics"
