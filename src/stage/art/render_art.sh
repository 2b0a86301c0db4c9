#!/bin/sh
# Renders the SVG sources into the shipped pictures of resources/home/skin (needs rsvg-convert, convert and cjpeg).
set -e
cd "$(dirname "$0")"
python3 make_art.py
out=../../../resources/home/skin
rsvg-convert -w 1920 -h 1080 red_background.svg -o /tmp/red_background.png
convert /tmp/red_background.png ppm:- | cjpeg -quality 88 -optimize > "$out/sPhoto/红色盛典.jpg"
rsvg-convert -w 1024 -h 768 blue_background.svg -o /tmp/blue_background.png
convert /tmp/blue_background.png ppm:- | cjpeg -quality 90 -optimize > "$out/sPhoto/蓝色星空.jpg"
rsvg-convert -w 400 -h 400 red_gift.svg -o "$out/sPhoto/红色盛典_奖品.png"
rsvg-convert -w 400 -h 400 blue_gift.svg -o "$out/sPhoto/蓝色星空_奖品.png"
mkdir -p "$out/../Photos"
rsvg-convert -w 400 -h 400 prize_thermos.svg -o "$out/../Photos/JP1.png"
rsvg-convert -w 400 -h 400 prize_headphones.svg -o "$out/../Photos/JP2.png"
rsvg-convert -w 400 -h 400 prize_tablet.svg -o "$out/../Photos/JP3.png"
rsvg-convert -w 128 -h 128 block.svg -o ../movies/placeholder.png
cp ../movies/placeholder.png "$out/src/block.png"
