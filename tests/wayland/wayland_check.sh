#!/usr/bin/env bash
# Quorvel natively on Wayland, beside the same program on X11 in one run: weston (its X11 backend,
# software rendering) runs in a private Xvfb, so the X server's pointer and keys (xdotool) reach
# the Wayland program through the compositor, and a picture of the X screen shows the compositor's
# output. The X11 run first gives the status strip's pictures for each hint; the Wayland run must
# show the same ones.
#
# Checks: the pages pixel for pixel as docs/ (the window's content), the app id and the
# dialog's parent on the Wayland connection, no warning printed, the hints over several controls
# with About open and closed, the strip after leaving the window and after entering it without a
# further move, About kept above the main window after a click on the main window and closed by
# Return, Tab and typing, a Launch by Enter, and the package's dependency on Qt's Wayland plugin.
# weston draws no title bars, so the program draws its own: no EGL or GL driver loaded for them,
# a drag on one moves the window, the error box's title in full and its close button, the main
# window's close button. On GNOME's mutter, which draws none either: the program's own title bar,
# the app id, no EGL or GL driver. On headless sway, which draws the title bars itself: the app
# id, sway's title bar around the window, no EGL or GL driver loaded for it, and a user's own
# choice of Qt's title bars kept.
#
#   tests/wayland/wayland_check.sh BUILD_DIR DOCS_DIR      (KEEP=1 keeps the pictures)
set -euo pipefail
build=$(realpath "$1")
docs=$(realpath "$2")
program=$build/quorvel
check_name=wayland_check.sh
# shellcheck source-path=SCRIPTDIR source=../support/private_desktop.sh
source "$(dirname "$0")/../support/private_desktop.sh"
require_tools Xvfb weston xdotool import convert compare
stop_if_tools_missing 77 gui

work=$(mktemp -d "$build/wayland-check.XXXXXX")
made_demo=0
# shellcheck disable=SC2317  # run by the exit trap
cleanup() {
  stop_tracked_processes
  if [ "${KEEP:-0}" = 1 ]; then echo "pictures kept in $work"; else rm -rf "$work"; fi
  # The pictures in docs/ show the game directory /tmp/qdemo: it is made for them if missing,
  # and taken away again only while it is as it was made.
  [ "$made_demo" = 1 ] && rmdir /tmp/qdemo/kraze/bots /tmp/qdemo/kraze /tmp/qdemo/cnbot/botdef \
    /tmp/qdemo/cnbot /tmp/qdemo 2>/dev/null || true
}
stop_on_exit cleanup

failures=0
check() {  # check NAME COMMAND...: runs the command, prints one line with the result
  if "${@:2}"; then echo "PASS  $1"; else echo "FAIL  $1"; failures=$((failures + 1)); fi
}

if [ ! -d /tmp/qdemo ]; then made_demo=1; fi
mkdir -p /tmp/qdemo/kraze/bots /tmp/qdemo/cnbot/botdef
if [ -e /tmp/qdemo/Quorvel.qvl ]; then
  give_up 2 "/tmp/qdemo/Quorvel.qvl would change the pictures; remove it first"
fi

start_x_display "$work" || give_up 1 "Xvfb did not start" "$work/xvfb.log"
# Run by itself, outside the test run's own bus address, the program on X11 would otherwise have
# D-Bus start a bus for the display that outlives the check and notes its address under ~/.dbus.
use_no_session_bus "$work"
use_runtime_dir "$work/runtime"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR WAYLAND_DISPLAY
ASAN_OPTIONS=$(asan_options_for_x)
export ASAN_OPTIONS

cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff00ff00
animation=none
startup-animation=none
close-animation=none
focus-animation=none
INI
weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --socket=wayland-q \
  --config="$work/weston.ini" >"$work/weston.log" 2>&1 &
track_process $!
within 10 test -S "$XDG_RUNTIME_DIR/wayland-q" || give_up 1 "weston did not start" "$work/weston.log"

# crop NAME FROM WIDTHxHEIGHT+X+Y: a part of a picture
crop() { convert "$work/$2.png" -crop "$3" +repage "$work/$1.png"; }
# differing PICTURE PICTURE: the number of pixels that differ
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
same() { [ "$(differing "$1" "$2")" = 0 ]; }
# The screen as the picture NAME once the window has drawn what it was asked.
settle() {
  settled_picture "$work" 1024x768+0+0 "$work/$1.png" && return 0
  echo "wayland_check.sh: the screen did not settle for $1" >&2
  return 1
}
point() { xdotool mousemove "$1" "$2"; }
# same_but_pointer PICTURE PICTURE X Y: equal but for the pointer's own picture, which the
# compositor draws into its output (at X,Y of the pictures)
same_but_pointer() {
  local mask=(-fill "#ff00ff" -draw "rectangle $(($3 - 12)),$(($4 - 12)) $(($3 + 24)),$(($4 + 28))")
  convert "$1" "${mask[@]}" "$work/masked-a.png"
  convert "$2" "${mask[@]}" "$work/masked-b.png"
  same "$work/masked-a.png" "$work/masked-b.png"
}
# The About dialog's top left corner: where its title panel's black border begins, the only
# black line of its length on the screen.
find_about() {
  convert "$work/$1.png" -fill white +opaque black txt:- | awk -F'[,: ]+' '/#000000/ {
    if ($2 == py && $1 == px + 1) run++; else { run = 1; sx = $1 }
    px = $1; py = $2
    if (run == 230) { print sx, py; exit }
  }'
}

# What of Mesa's EGL, a GL driver or the LLVM it brings process PID has loaded.
gl_loaded() { grep -E 'libEGL_mesa|_dri\.so|libLLVM' "/proc/$1/maps" | awk '{ print $6 }' | sort -u; }

# Places on the main window's content and the About dialog's, and what the strip must show.
strip=417x33          # the status strip at 0,296
declare -A main_at=(
  [launch]="466 312" [fraglimit]="250 60" [normal]="80 56" [name]="125 196" [lms]="80 76")
declare -A about_at=([mail]="60 78" [bold]="60 40")

# --- X11: the strip's pictures ----------------------------------------------------------------
point 1000 740
(cd /tmp/qdemo && exec env QT_QPA_PLATFORM=xcb "$program" /tmp/qdemo) >"$work/x11.log" 2>&1 &
x11=$!
track_process "$x11"
sleep 1
settle x11-start
xo=241 yo=172  # no window manager: the window's content is where the program puts it
for place in launch fraglimit normal name; do
  read -r x y <<<"${main_at[$place]}"
  point $((xo + x)) $((yo + y))
  settle x11-$place
  crop x11-strip-$place x11-$place "$strip+$xo+$((yo + 296))"
done
read -r x y <<<"${main_at[launch]}"
point $((xo + 488)) $((yo + 8)) && xdotool click 1  # Info
sleep 0.5
read -r x y <<<"${about_at[mail]}"
point $((365 + x)) $((232 + y))
settle x11-mail
crop x11-strip-mail x11-mail "$strip+$xo+$((yo + 296))"
kill $x11 && wait $x11 2>/dev/null || true
point 1000 740

# --- Wayland ----------------------------------------------------------------------------------
(cd /tmp/qdemo && exec env -u DISPLAY WAYLAND_DISPLAY=wayland-q QT_QPA_PLATFORM=wayland \
  WAYLAND_DEBUG=1 "$program" /tmp/qdemo) >"$work/wayland.log" 2>&1 &
wl=$!
track_process "$wl"
sleep 1
settle wl-start
# frame_of PICTURE: "WIDTH HEIGHT X Y" of the one window on the screen, the only thing not green
# (the pointer waits in the corner)
frame_of() {
  convert "$work/$1.png" -fill '#00ff00' -draw 'rectangle 990,700 1023,767' -transparent '#00ff00' \
    -trim -format '%w %h %X %Y\n' info: | tr -d '+'
}
# The main window, where the compositor put it. Its content (514x329) sits at the bottom of the
# frame, with a title bar above it and a border around it as wide at the sides as below.
find_main() {
  read -r fw fh bx by < <(frame_of "$1")
  local border=$(((fw - 514) / 2))
  cx=$((bx + border)) cy=$((by + fh - 329 - border))
  echo "main window frame ${fw}x${fh} at $bx,$by"
}
find_main wl-start
main_bx=$bx main_by=$by main_fw=$fw main_cy=$cy

# title_text NAME PICTURE LEFT RIGHT TOP BOTTOM: the dark pixels of a title bar's part, cut out
# as picture NAME; prints where they lie in that part (WIDTHxHEIGHT+X+Y)
title_text() {
  local part="$(($4 - $3))x$(($6 - $5))+$3+$5" found
  found=$(convert "$work/$2.png" -crop "$part" +repage -colorspace gray -threshold 60% -negate \
    -format '%@' info:)
  convert "$work/$2.png" -crop "$part" +repage -crop "$found" +repage "$work/$1.png"
  echo "$found"
}
content() { crop "$1-content" "$1" "514x329+$cx+$cy"; echo "$work/$1-content.png"; }
check "General Settings page as docs/page-general.png" same "$(content wl-start)" "$docs/page-general.png"

strip_of() { crop "$1-strip" "$1" "$strip+$cx+$((cy + 296))"; echo "$work/$1-strip.png"; }
# hint_check NAME X Y AS_OVER WHAT: the pointer to X,Y on the screen, and the strip then as on X11
# with the pointer over AS_OVER.
hint_check() {
  point "$2" "$3"
  settle "wl-$1"
  check "$5" same "$(strip_of "wl-$1")" "$work/x11-strip-$4.png"
}
for place in launch fraglimit normal name; do
  read -r x y <<<"${main_at[$place]}"
  hint_check "$place" $((cx + x)) $((cy + y)) "$place" "hint over '$place' as on X11"
done
# Onto the title bar: the window's frame, as over a title bar the desktop draws on X11.
hint_check title $((cx + 100)) $((main_by + 8)) normal "strip empty over the title bar"
# Out of the window in one jump: the strip empties, as on X11 over the desktop.
hint_check left 1000 740 normal "strip empty after leaving the window"
# Straight onto Launch, with no move after entering.
read -r x y <<<"${main_at[launch]}"
hint_check entered $((cx + x)) $((cy + y)) launch "hint on entering without a further move"

# Pages: Ctrl+Tab, with the pointer where the pictures in docs/ had it.
point 1000 740
xdotool key ctrl+Tab
point $((cx + 60)) $((cy + 56))
settle wl-dmflags
check "DM-Flags page as docs/page-dmflags.png" same_but_pointer "$(content wl-dmflags)" "$docs/page-dmflags.png" 60 56
xdotool key ctrl+Tab
point $((cx + 150)) $((cy + 150))
settle wl-bots
check "Bots page as docs/page-bots.png" same_but_pointer "$(content wl-bots)" "$docs/page-bots.png" 150 150
xdotool key ctrl+Tab

# About, where the compositor puts it.
point $((cx + 488)) $((cy + 8)) && xdotool click 1
settle wl-about
read -r ax ay < <(find_about wl-about) || { echo "FAIL  About not on the screen"; exit 1; }
echo "About at $ax,$ay"
about_region=234x186+$ax+$ay
crop wl-about-dialog wl-about "$about_region"
# docs/about.png shows the main window's place with About where X11 puts it, at 124,60 in it.
convert "$docs/about.png" -crop 234x186+124+60 +repage "$work/docs-about-dialog.png"
check "About as docs/about.png" same "$work/wl-about-dialog.png" "$work/docs-about-dialog.png"
read -r x y <<<"${about_at[mail]}"
hint_check mail $((ax + x)) $((ay + y)) mail "hint over About's mail link as on X11"
# The main window's "Last Man Standing", beside About.
read -r x y <<<"${main_at[lms]}"
hint_check lms $((cx + x)) $((cy + y)) normal "no About hint over the main window's 'Last Man Standing'"
read -r x y <<<"${about_at[bold]}"
hint_check bold $((ax + x)) $((ay + y)) normal "strip empty over About's bold line"
# A click on the main window leaves About above it, and Return still closes it.
point $((cx + 20)) $((cy + 300)) && xdotool click 1
settle wl-clicked
crop wl-clicked-dialog wl-clicked "$about_region"
check "About stays above the main window after a click on it" same "$work/wl-clicked-dialog.png" "$work/wl-about-dialog.png"
xdotool key Return
point 1000 740
settle wl-closed
crop wl-closed-dialog wl-closed "$about_region"
check "Return closes About" [ "$(differing "$work/wl-closed-dialog.png" "$work/wl-about-dialog.png")" -gt 1000 ]
check "the app id is the menu entry's" grep -q 'set_app_id("org.quorvel.Quorvel")' "$work/wayland.log"
check "About has the main window as its parent" grep -q 'xdg_toplevel@[0-9]*\.set_parent(xdg_toplevel@' "$work/wayland.log"
# weston draws no title bars: the program draws its own, and nothing starts EGL for them.
gl_seen=$(gl_loaded "$wl" 2>&1 || true)
[ -n "$gl_seen" ] && echo "weston: loaded: $gl_seen"
check "weston: no EGL or GL driver in the program" [ -z "$gl_seen" ]
kill $wl && wait $wl 2>/dev/null || true
check "no warning printed" [ -z "$(grep -v '^\[' "$work/wayland.log" || true)" ]

# Tab and typing, then a Launch by Enter, in a game directory of its own.
game=$work/game
mkdir -p "$game/kraze/bots" "$game/cnbot/botdef"
(cd "$game" && exec env -u DISPLAY WAYLAND_DISPLAY=wayland-q QT_QPA_PLATFORM=wayland "$program" "$game") \
  >"$work/launch.log" 2>&1 &
wl=$!
track_process "$wl"
point 1000 740
sleep 1
settle wl-launch-start
find_main wl-launch-start
# A drag on the title bar moves the window, as the compositor's own title bars do.
xdotool mousemove $((bx + fw / 2)) $((by + 5)) mousedown 1
sleep 0.2
xdotool mousemove $((bx + fw / 2 + 40)) $((by + 25)) mousemove $((bx + fw / 2 + 80)) $((by + 45))
sleep 0.2
xdotool mouseup 1
point 1000 740
old_bx=$bx old_by=$by
settle wl-dragged
find_main wl-dragged
moved() { [ $((bx - old_bx)) = 80 ] && [ $((by - old_by)) = 40 ]; }
check "a drag on the title bar moves the window" moved
read -r x y <<<"${main_at[name]}"
point $((cx + x)) $((cy + y)) && xdotool click --repeat 2 1  # the name field, its word selected
sleep 0.3
xdotool type --delay 30 "Wayfarer"
settle wl-typed
# From the name field on, Tab reaches Launch after the rest of the page and the bottom bar.
for _ in $(seq "${LAUNCH_TABS:-7}"); do xdotool key Tab; sleep 0.05; done
settle wl-tabbed
xdotool key Return
within 5 test -e "$game/Quorvel.qvl" || true
check "Tab, typing and a Launch by Enter" grep -q 'Wayfarer' "$game/Quorvel.qvl"
kill $wl && wait $wl 2>/dev/null || true

# The error box under the title bar the program draws: a setting that is no number brings the
# box before the main window. Its title must be the main window's title, pixel for pixel (a cut
# one would be shorter or end in dots), and centred on the box between its icon and its button.
error_game=$work/error-game
mkdir -p "$error_game/kraze/bots" "$error_game/cnbot/botdef"
printf '[Game Settings]\r\nLMSFrag=five\r\n' >"$error_game/Quorvel.qvl"
(cd "$error_game" && exec env -u DISPLAY WAYLAND_DISPLAY=wayland-q QT_QPA_PLATFORM=wayland \
  "$program" "$error_game") >"$work/error.log" 2>&1 &
wl=$!
track_process "$wl"
point 1000 740
sleep 1
settle wl-error
read -r ew eh ex ey < <(frame_of wl-error)
echo "error box ${ew}x${eh} at $ex,$ey"
bar=$((main_cy - main_by))  # the title bar's height, as on the main window
# The main window's title, from the first picture: between its icon and its two buttons.
read -r main_title_geometry < <(title_text main-title wl-start $((main_bx + bar)) \
  $((main_bx + main_fw - 3 * bar)) "$main_by" "$main_cy")
read -r tw _ tx _ < <(title_text error-title wl-error $((ex + bar)) $((ex + ew - bar)) "$ey" $((ey + bar)) |
  tr 'x+' '  ')
echo "error box title: ${tw}px wide at $((ex + bar + tx)); the main window's: $main_title_geometry"
centred() { [ $((2 * (ex + bar + tx) + tw - 2 * ex - ew)) -le 3 ] && [ $((2 * (ex + bar + tx) + tw - 2 * ex - ew)) -ge -3 ]; }
check "the error box's title in full, as on the main window" same "$work/error-title.png" "$work/main-title.png"
check "the error box's title centred between its icon and its button" centred
# Its close button closes it, and the main window's close button ends the program.
point $((ex + ew - bar / 2)) $((ey + bar / 2)) && xdotool click 1
point 1000 740
sleep 0.5
settle wl-error-closed
find_main wl-error-closed
check "the error box's close button closes it" [ "$fw" = 514 ]
point $((bx + fw - bar / 2)) $((by + bar / 2)) && xdotool click 1
ended() { [ ! -e "/proc/$wl" ] || [ "$(awk '{ print $3 }' "/proc/$wl/stat" 2>/dev/null)" = Z ]; }
within 5 ended || true
check "the main window's close button ends the program" ended
kill $wl 2>/dev/null && wait $wl 2>/dev/null || true

# Started outside a game directory, the program asks for one in a dialog the user may size: a
# drag on its right edge widens it, and its close button ends the program.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && exec env -u DISPLAY WAYLAND_DISPLAY=wayland-q QT_QPA_PLATFORM=wayland \
  "$program") >"$work/chooser.log" 2>&1 &
wl=$!
track_process "$wl"
point 1000 740
sleep 1
settle wl-chooser
read -r dw dh dx dy < <(frame_of wl-chooser)
echo "folder chooser ${dw}x${dh} at $dx,$dy"
xdotool mousemove $((dx + dw - 2)) $((dy + dh / 2)) mousedown 1
sleep 0.2
xdotool mousemove $((dx + dw + 28)) $((dy + dh / 2)) mousemove $((dx + dw + 58)) $((dy + dh / 2))
sleep 0.2
xdotool mouseup 1
point 1000 740
settle wl-chooser-wider
read -r nw nh nx ny < <(frame_of wl-chooser-wider)
echo "folder chooser after the drag ${nw}x${nh} at $nx,$ny"
widened() { [ $((nw - dw)) = 60 ] && [ "$nh" = "$dh" ] && [ "$nx" = "$dx" ] && [ "$ny" = "$dy" ]; }
check "a drag on the folder chooser's edge widens it" widened
point $((nx + nw - bar / 2 - 4)) $((ny + bar / 2)) && xdotool click 1
within 5 ended || true
check "the folder chooser's close button ends the program" ended
kill $wl 2>/dev/null && wait $wl 2>/dev/null || true

# GNOME's compositor, mutter (headless, without Xwayland), which draws no title bars either: the
# program draws its own, so its window is the content and the bar (Qt's would add a frame), and
# nothing starts EGL. mutter wants a session bus; the program is given none.
if command -v mutter >/dev/null; then
  mutter_dir=$work/mutter
  mkdir -m 700 "$mutter_dir" "$mutter_dir/runtime"
  mkdir -p "$mutter_dir/game/kraze/bots" "$mutter_dir/game/cnbot/botdef"
  no_bus=$DBUS_SESSION_BUS_ADDRESS
  if start_session_bus "$mutter_dir"; then
    # Its GL (Mesa's software renderer) would keep a shader cache in the user's home.
    (exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$mutter_dir/runtime" \
      XDG_CACHE_HOME="$mutter_dir/cache" XDG_CONFIG_HOME="$mutter_dir/config" \
      XDG_DATA_HOME="$mutter_dir/data" MESA_SHADER_CACHE_DISABLE=true \
      mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 \
      --wayland-display=wayland-g) >"$work/mutter.log" 2>&1 &
    track_process $!
  fi
  DBUS_SESSION_BUS_ADDRESS=$no_bus
  if within 10 test -S "$mutter_dir/runtime/wayland-g"; then
    (cd "$mutter_dir/game" && exec env -u DISPLAY XDG_RUNTIME_DIR="$mutter_dir/runtime" \
      WAYLAND_DISPLAY=wayland-g QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
      "$program" "$mutter_dir/game") >"$work/mutter-program.log" 2>&1 &
    mutter_program=$!
    track_process "$mutter_program"
    within 10 grep -q 'set_window_geometry' "$work/mutter-program.log" || true
    sleep 0.5
    read -r gw gh < <(grep -o 'xdg_surface@[0-9]*\.set_window_geometry(0, 0, [0-9]*, [0-9]*)' \
      "$work/mutter-program.log" | tail -1 | tr -d '()' | awk -F', ' '{ print $3, $4 }')
    echo "mutter: window geometry ${gw:-?}x${gh:-?}, the program's own bar ${bar}px high on weston"
    own_bar_on_mutter() { [ "${gw:-0}" = 514 ] && [ "${gh:-0}" = $((329 + bar)) ]; }
    check "mutter: the program draws the title bar" own_bar_on_mutter
    check "mutter: the app id is the menu entry's" \
      grep -q 'set_app_id("org.quorvel.Quorvel")' "$work/mutter-program.log"
    gl_seen=$(gl_loaded "$mutter_program" 2>&1 || true)
    [ -n "$gl_seen" ] && echo "mutter: loaded: $gl_seen"
    check "mutter: no EGL or GL driver in the program" [ -z "$gl_seen" ]
    check "mutter: no warning printed" [ -z "$(grep -v '^\[' "$work/mutter-program.log" || true)" ]
    kill "$mutter_program" 2>/dev/null && wait "$mutter_program" 2>/dev/null || true
  else
    echo "FAIL  mutter did not start"; failures=$((failures + 1)); cat "$work/mutter.log"
  fi
fi

# sway (its headless backend: no pointer, no keys) for the app id and the title bars under a
# compositor that draws them itself. sway refuses to run as root: then it and the program run
# as nobody.
if command -v sway >/dev/null && command -v swaymsg >/dev/null; then
  as_user=()
  if [ "$(id -u)" = 0 ]; then as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi
  sway_dir=$work/sway
  mkdir -m 700 "$sway_dir" "$sway_dir/runtime"
  mkdir -p "$sway_dir/game/kraze/bots" "$sway_dir/game/cnbot/botdef"
  if [ "$(id -u)" = 0 ]; then chown -R nobody:nogroup "$sway_dir"; chmod 711 "$work"; fi
  printf 'output HEADLESS-1 resolution 1024x768\n' >"$sway_dir/config"
  (cd "$sway_dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$sway_dir/runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_user[@]}" sway -c "$sway_dir/config") >"$work/sway.log" 2>&1 &
  track_process $!
  within 10 compgen -G "$sway_dir/runtime/sway-ipc.*" || true
  socket=$(compgen -G "$sway_dir/runtime/wayland-?" | head -1 || true)
  if [ -n "$socket" ]; then
    ipc=$(compgen -G "$sway_dir/runtime/sway-ipc.*" | head -1)
    # sway_run LOG [NAME=VALUE...]: starts the program with the variables given and waits for
    # its window; sets sway_pid, sway_border (who draws the title bar) and sway_size (the
    # window's content) from sway's tree.
    sway_run() {
      (cd "$sway_dir/game" && exec env -u DISPLAY XDG_RUNTIME_DIR="$sway_dir/runtime" \
        WAYLAND_DISPLAY="$(basename "$socket")" QT_QPA_PLATFORM=wayland "${@:2}" "${as_user[@]}" \
        "$program" "$sway_dir/game") >"$work/$1" 2>&1 &
      sway_program=$!
      track_process "$sway_program"
      sway_pid="" sway_border="" sway_size=""
      within 5 sway_window || true
      echo "sway: window of process ${sway_pid:-?}, border ${sway_border:-?}, content ${sway_size:-?}"
    }
    # Whether sway's tree has the window of process $sway_program: then sets sway_pid, sway_border
    # and sway_size.
    sway_window() {
      read -r sway_pid sway_border sway_size < <("${as_user[@]}" swaymsg -s "$ipc" -t get_tree 2>/dev/null |
        python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == "org.quorvel.Quorvel" and node.get("pid") == int(sys.argv[1]):
        rect = node["window_rect"]
        print(node["pid"], node["border"], "%dx%d" % (rect["width"], rect["height"]))
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.loads(sys.stdin.read() or "{}"))' "$sway_program")
    }
    sway_run sway-program.log
    check "sway: the app id is the menu entry's" [ -n "$sway_pid" ]
    # sway draws the title bar: its normal border around the window's content alone, with no
    # frame of Qt's own inside.
    sway_draws_title_bar() { [ "$sway_border" = normal ] && [ "$sway_size" = 514x329 ]; }
    check "sway: the compositor draws the title bar" sway_draws_title_bar
    # With the title bar left to the compositor, nothing starts EGL.
    gl_seen=$(gl_loaded "${sway_pid:-0}" 2>&1 || true)
    [ -n "$gl_seen" ] && echo "sway: loaded: $gl_seen"
    no_gl() { [ -n "$sway_pid" ] && [ -z "$gl_seen" ]; }
    check "sway: no EGL or GL driver in the program" no_gl
    check "sway: no warning printed" [ ! -s "$work/sway-program.log" ]
    kill "$sway_program" && wait "$sway_program" 2>/dev/null || true

    # A user who asks for Qt's own title bars keeps that choice: Qt then asks EGL whether it may
    # draw them, and leaves them to sway when sway says it draws them.
    sway_run sway-user-choice.log QT_WAYLAND_DISABLE_WINDOWDECORATION=0
    gl_seen=$(gl_loaded "${sway_pid:-0}" 2>&1 || true)
    user_choice_kept() { [ -n "$sway_pid" ] && [ -n "$gl_seen" ] && sway_draws_title_bar; }
    check "sway: the user's own QT_WAYLAND_DISABLE_WINDOWDECORATION stands" user_choice_kept
    kill "$sway_program" && wait "$sway_program" 2>/dev/null || true
  else
    echo "FAIL  sway did not start"; failures=$((failures + 1)); cat "$work/sway.log"
  fi
fi

if command -v dpkg-deb >/dev/null && ls "$build"/quorvel_*.deb >/dev/null 2>&1; then
  check "the package depends on Qt's Wayland plugin" \
    sh -c "dpkg-deb -f '$(ls "$build"/quorvel_*.deb | head -1)' Depends | grep -q qt6-wayland"
else
  check "the package depends on Qt's Wayland plugin" grep -q 'qt6-wayland' "$build/CPackConfig.cmake"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
