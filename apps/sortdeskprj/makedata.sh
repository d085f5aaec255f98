#!/bin/sh
# Makes the sorter's shipped pictures in data/sortdeskprj (ImageMagick): blank.jpg and the
# tree icons 00.png to 11.png (closed folder at even numbers, open at odd; 10 is the root).
set -e
out="$(dirname "$0")/../../data/sortdeskprj"
mkdir -p "$out/treeicons"
convert -size 160x120 xc:white -quality 90 "$out/blank.jpg"
colours="#808080 #808080 #e0a020 #e0a020 #40a040 #40a040 #4080e0 #4080e0 #c04040 #c04040 #8040c0 #8040c0"
i=0
for c in $colours; do
  n=$(printf %02d $i)
  if [ $i -eq 10 ]; then c="#2050c0"; fi
  if [ $((i % 2)) -eq 1 ]; then
    convert -size 16x16 xc:none -fill "$c" -stroke black -draw "polygon 1,4 6,4 7,6 13,6 13,8 4,8 1,14" \
      -draw "polygon 4,8 15,8 12,14 1,14" "$out/treeicons/$n.png"
  else
    convert -size 16x16 xc:none -fill "$c" -stroke black -draw "polygon 1,3 6,3 7,5 14,5 14,14 1,14" "$out/treeicons/$n.png"
  fi
  i=$((i + 1))
done
