#!/usr/bin/env bash
# Screenshots of the main window's three pages and the About dialog under a private Xvfb (96 dpi),
# on the light default desktop or under qt6ct with a dark colour scheme and a large font.
#   screenshots.sh [--dark] [--check] PROGRAM OUTDIR
# Light pictures are named as in docs/ (page-general.png, ...), dark ones dark-page-general.png,
# ... With --check each picture must equal its copy in docs/ pixel for pixel (ImageMagick
# compare -metric AE). The game directory is /tmp/qdemo, as in the pictures of docs/; made for
# the run when it is not there, and then removed again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dark=0 check=0
while [ $# -gt 2 ]; do
  case $1 in
    --dark) dark=1; shift ;;
    --check) check=1; shift ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { echo "usage: screenshots.sh [--dark] [--check] PROGRAM OUTDIR" >&2; exit 2; }
program=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
# shellcheck source=tests/support/private_desktop.sh
source "$root/tests/support/private_desktop.sh"
require_tools Xvfb xdotool import convert xdpyinfo compare
stop_if_tools_missing 2 gui

work=$(mktemp -d)
demo_made=0
# shellcheck disable=SC2317  # run by the exit trap
cleanup() {
  stop_tracked_processes
  rm -rf "$work"
  if [ "$demo_made" -eq 1 ]; then rm -rf /tmp/qdemo; fi
}
stop_on_exit cleanup

# The start reads only the settings file; without one every setting has its default.
if [ ! -e /tmp/qdemo ]; then
  mkdir /tmp/qdemo && demo_made=1
fi
mkdir -p /tmp/qdemo/kraze/bots /tmp/qdemo/cnbot/botdef
if [ -e /tmp/qdemo/Quorvel.qvl ]; then
  echo "screenshots.sh: /tmp/qdemo/Quorvel.qvl would change the pictures; remove it first" >&2
  exit 2
fi
start_x_display "$work" || give_up 1 "Xvfb did not start" "$work/xvfb.log"
within 10 xdpyinfo || give_up 1 "the X display $DISPLAY does not answer" "$work/xvfb.log"
use_runtime_dir "$work/runtime"
mkdir -m 700 "$work/cache"
export XDG_CACHE_HOME=$work/cache
use_no_session_bus "$work"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR
prefix=
if [ "$dark" -eq 1 ]; then
  mkdir -p "$work/config/qt6ct"
  cat >"$work/config/qt6ct/qt6ct.conf" <<'CONF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion

[Fonts]
fixed="DejaVu Sans Mono,16,-1,5,50,0,0,0,0,0"
general="DejaVu Sans,16,-1,5,50,0,0,0,0,0"
CONF
  export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORMTHEME=qt6ct
  prefix=dark-
fi
xdotool mousemove 1000 740  # off the window until a picture wants a hint in the strip
# Named, as it holds none of the game's own files: started in it alone, Quorvel would ask for one.
(cd /tmp/qdemo && exec "$program" /tmp/qdemo) >"$work/program.log" 2>&1 &
track_process $!
# Only a mapped window: Qt's client leader, never shown, is a 1x1 window of the same name.
found_window() {
  window=$(xdotool search --onlyvisible --name '^Quorvel$' | head -1) && [ -n "$window" ]
}
within 10 found_window || give_up 1 "no window" "$work/program.log"
eval "$(xdotool getwindowgeometry --shell "$window")"

# The window's part of the screen once painting has ended, and after the first picture once the
# window has answered what was done since the last one: each shows something new.
last_shot=
shoot() {
  settled_picture "$work" "${WIDTH}x${HEIGHT}+${X}+${Y}" "$out/$prefix$1" "$last_shot" ||
    give_up 1 "the window did not settle for $1"
  last_shot=$out/$prefix$1
}

sleep 1
shoot page-general.png
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key ctrl+Tab
xdotool mousemove --window "$window" 60 56       # "No health": its hint in the strip
shoot page-dmflags.png
xdotool key ctrl+Tab
xdotool mousemove --window "$window" 150 150     # the memo
shoot page-bots.png
xdotool key ctrl+Tab
xdotool mousemove --window "$window" 488 8 click 1  # Info
sleep 0.5
xdotool mousemove --window "$window" 225 138     # the mail link
shoot about.png

if [ "$check" -eq 1 ]; then
  status=0
  for picture in page-general.png page-dmflags.png page-bots.png about.png; do
    differing=$(compare -metric AE "$root/docs/$prefix$picture" "$out/$prefix$picture" null: 2>&1) ||
      true
    echo "$prefix$picture: $differing pixels differ from docs/$prefix$picture"
    if [ "$differing" != 0 ]; then
      status=1
      echo "  the window: ${WIDTH}x${HEIGHT}+${X}+${Y}; the picture: $(identify -format '%wx%h, %k colours' \
        "$out/$prefix$picture")"
    fi
  done
  exit $status
fi
