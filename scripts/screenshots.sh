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
for tool in Xvfb xdotool import xdpyinfo compare; do
  command -v $tool >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
demo_made=0
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  if [ "$demo_made" -eq 1 ]; then rm -rf /tmp/qdemo; fi
}
trap cleanup EXIT

# The start reads only the settings file; without one every setting has its default.
if [ ! -e /tmp/qdemo ]; then
  mkdir /tmp/qdemo && demo_made=1
fi
mkdir -p /tmp/qdemo/kraze/bots /tmp/qdemo/cnbot/botdef
if [ -e /tmp/qdemo/Quorvel.qvl ]; then
  echo "screenshots.sh: /tmp/qdemo/Quorvel.qvl would change the pictures; remove it first" >&2
  exit 2
fi
# Xvfb picks a free display itself and writes its number: a display taken by someone else
# on a shared machine would give pictures of their screen.
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
  3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do grep -q . "$work/display" 2>/dev/null && break; sleep 0.05; done
number=$(head -1 "$work/display")
[ -n "$number" ] || { echo "screenshots.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
mkdir -m 700 "$work/runtime" "$work/cache"
export XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/cache
# A session bus address that leads nowhere: without one D-Bus would start a bus for the display
# that outlives the run and leaves its address in ~/.dbus.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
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
pids+=($!)
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Quorvel$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshots.sh: no window"; cat "$work/program.log"; exit 1; } >&2
eval "$(xdotool getwindowgeometry --shell "$window")"

# Takes the window's part of the screen once two pictures in a row agree (painting has ended).
shoot() {
  local previous=$work/previous.png current=$work/current.png
  rm -f "$previous"
  for _ in $(seq 40); do
    sleep 0.25
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$current"
    if [ -f "$previous" ] && cmp -s <(convert "$previous" RGB:-) <(convert "$current" RGB:-); then
      mv "$current" "$out/$prefix$1"
      return
    fi
    mv "$current" "$previous"
  done
  echo "screenshots.sh: the window did not settle for $1" >&2
  exit 1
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
    [ "$differing" = 0 ] || status=1
  done
  exit $status
fi
