#!/usr/bin/env bash
# Draws the program's icon files from the one picture in src/qt/icon.xpm, pixel for pixel: the
# 32x32 PNG, a 256x256 PNG with every pixel an 8x8 block, and the Windows .ico (32, 64 and 256).
# Usage: make-icons.sh [OUTDIR]   (default: packaging/icons, where the committed copies live)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/packaging/icons}
mkdir -p "$out"
xpm=$root/src/qt/icon.xpm
# -strip and no date chunks: the same picture gives the same bytes on every run.
png() { convert "$xpm" -filter point -resize "$1x$1" -strip -define png:exclude-chunks=date,time \
          "PNG32:$2"; }
png 32 "$out/quorvel-32.png"
png 256 "$out/quorvel-256.png"
convert "$xpm" \( -clone 0 -filter point -resize 64x64 \) \( -clone 0 -filter point -resize 256x256 \) \
        -strip "$out/quorvel.ico"
