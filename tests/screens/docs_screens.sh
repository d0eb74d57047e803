#!/usr/bin/env bash
# Shoots the main window's three pages and the About dialog as docs/*.png show them, and compares
# each with its picture in docs/ pixel for pixel. Usage: tests/screens/docs_screens.sh BUILD [OUT]
# (BUILD holds the quorvel program; the shots go to OUT, default BUILD/screens). Prints the number
# of differing pixels per picture and fails when any differs. Never part of ctest.
# The pictures were taken on a game directory /tmp/qdemo, whose path the "Kingpin directory"
# field shows, at 96 dpi with the Liberation fonts (scripts/setup-deps.sh gui).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:?usage: docs_screens.sh BUILD [OUT]}")
out=$(realpath -m "${2:-$build/screens}")
program=$build/quorvel
[ -x "$program" ] || { echo "docs_screens.sh: no $program" >&2; exit 2; }
for tool in Xvfb xdotool import compare xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "docs_screens.sh: $tool is missing" >&2; exit 2; }
done
game=/tmp/qdemo
if [ -n "$(ls -A "$game" 2>/dev/null)" ]; then
  echo "docs_screens.sh: $game is in use; as root, run it in a private mount namespace:" >&2
  echo "  unshare -m sh -c 'mount -t tmpfs none $game && $0 $*'" >&2
  exit 2
fi
mkdir -p "$out" "$game/kraze/bots" "$game/cnbot/botdef"
printf '[Game Settings]\r\nFraglimit=50\r\nMap=kpdm1\r\n' > "$game/Quorvel.qvl"
trap 'rm -rf "$game/kraze" "$game/cnbot" "$game/Quorvel.qvl"; rmdir "$game" 2>/dev/null || true' EXIT

# The window opens at 241,172 on the screen; each shot is cropped to its 514x329 client area.
shoot() {  # name, then the xdotool commands that lead to the view
  local name=$1 display=:$((40 + RANDOM % 50)) runtime
  shift
  Xvfb "$display" -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
  local server=$!
  for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  runtime=$(mktemp -d)
  # The pointer starts off the window, so that the status strip keeps its welcome text.
  DISPLAY=$display xdotool mousemove 1000 760
  (cd "$game" && DISPLAY=$display XDG_RUNTIME_DIR=$runtime exec "$program") >/dev/null 2>&1 &
  local app=$!
  sleep 2
  [ $# -gt 0 ] && { DISPLAY=$display xdotool "$@"; sleep 0.5; }
  DISPLAY=$display import -window root -crop 514x329+241+172 +repage "$out/$name.png"
  kill "$app" "$server" 2>/dev/null || true
  wait "$app" "$server" 2>/dev/null || true
  rm -rf "$runtime"
}

shoot page-general
shoot page-dmflags mousemove 381 184 click 1 mousemove 281 228  # pointer on "No health"
shoot page-bots mousemove 441 184 click 1 mousemove 421 322     # pointer on the memo
shoot about mousemove 729 176 click 1 sleep 0.5 mousemove 470 310  # pointer on the e-mail link

status=0
for name in page-general page-dmflags page-bots about; do
  differing=$(compare -metric AE "$root/docs/$name.png" "$out/$name.png" null: 2>&1) || true
  echo "$name: $differing differing pixels"
  [ "$differing" = 0 ] || status=1
done
exit $status
