#!/usr/bin/env bash
# Draws the icon files afresh into SCRATCH and compares each with its committed copy, pixel by
# pixel, transparency included: an edit of the picture must come with new icon files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$1
rm -rf "$scratch"
"$here/make-icons.sh" "$scratch"
pixels() { convert "$1" -depth 8 -format '%wx%h\n' -write info:- RGBA:-; }
status=0
for file in quorvel-32.png quorvel-256.png "quorvel.ico[0]" "quorvel.ico[1]" "quorvel.ico[2]"; do
  if ! cmp -s <(pixels "$here/icons/$file") <(pixels "$scratch/$file"); then
    echo "$file differs from src/qt/icon.xpm; run packaging/make-icons.sh"
    status=1
  fi
done
exit $status
