#!/usr/bin/env bash
# Starts Quorvel outside a game directory under a private Xvfb, as the desktop's menu does, and
# drives Qt's own folder chooser with xdotool: a refused folder, three choices, the chooser
# starting in the last one, Cancel, a remembered directory that is gone, and the starts that
# need no chooser, and a recent file that cannot be written. Usage:
#   chooser_check.sh path/to/quorvel [SHOTDIR]
# With SHOTDIR, screenshots of the chooser, the refusal and the window go there. Exit status 77:
# a tool is missing and the check did not run.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: chooser_check.sh path/to/quorvel [SHOTDIR]" >&2; exit 2; }
binary=$(realpath "$1")
shots=${2:-}
[ -z "$shots" ] || { mkdir -p "$shots"; shots=$(realpath "$shots"); }

check_name=chooser_check
# shellcheck source-path=SCRIPTDIR source=../support/private_desktop.sh
source "$(dirname "$0")/../support/private_desktop.sh"

require_tools Xvfb setxkbmap xdotool xprop dbus-daemon
[ -z "$shots" ] || require_tools import
stop_if_tools_missing 77 gui

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-chooser-XXXXXX")
# shellcheck disable=SC2317  # run by the exit trap
cleanup() {
  stop_tracked_processes
  rm -rf "$work"
}
stop_on_exit cleanup

fail() {
  echo "chooser_check: $*" >&2
  [ -z "$shots" ] || import -window root "$shots/failure.png" || true
  [ ! -s "$work/quorvel.log" ] || { echo "quorvel's output:" >&2; cat "$work/quorvel.log" >&2; }
  exit 1
}

visible() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
# The message box and the main window share the title; Qt marks the box as a dialog.
windows_of_kind() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null); do
    if xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
      [ "$1" = box ] && echo "$id"
    else
      [ "$1" = main ] && echo "$id"
    fi
  done
}
box_up() { [ -n "$(windows_of_kind box)" ]; }
main_up() { [ -n "$(windows_of_kind main)" ]; }
box_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(windows_of_kind box | head -1)" ]; }
hidden() { ! visible "$1"; }
cwd_is() { [ "$(readlink "/proc/$quorvel/cwd")" = "$1" ]; }
ended() { ! kill -0 "$quorvel" 2>/dev/null; }

chooser='^Choose the Kingpin directory$'

# Starts the program in DIR with the remaining arguments; its pid in $quorvel.
start() {
  local dir=$1; shift
  (cd "$dir" && exec "$binary" "$@") >"$work/quorvel.log" 2>&1 &
  quorvel=$!
  track_process "$quorvel"
}
stop() {
  kill "$quorvel" 2>/dev/null || true
  wait "$quorvel" 2>/dev/null || true
}
shoot() { [ -z "$shots" ] || import -window root "$shots/$1"; }

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" ]; }

# Types a path into the chooser's name field (it has the focus) and presses Return.
choose() {
  within 20 visible "$chooser" || fail "no chooser for $1"
  within 20 focused "$chooser" || fail "the chooser has no keyboard focus"
  sleep 0.3
  xdotool type "$1"
  sleep 0.3
  xdotool key Return
}

# Waits for the program to end after Cancel (Escape) and checks its status is 0.
cancel() {
  within 20 visible "$chooser" || fail "no chooser to cancel"
  within 20 focused "$chooser" || fail "the chooser has no keyboard focus"
  xdotool key Escape
  within 20 ended || fail "Cancel did not end the program"
  local status=0
  wait "$quorvel" || status=$?
  [ "$status" -eq 0 ] || fail "Cancel ended with status $status"
}

games=$work/games
home=$work/home
mkdir -p "$games/Kingpin One" "$games/K2/Main" "$games/Kingpin Über" "$games/not a game/maps" \
         "$home"
: >"$games/Kingpin One/KINGPIN.EXE"
: >"$games/Kingpin Über/quorvel.QVL"

# Nothing of the caller's desktop may leak in; no portal here, so Qt's own chooser.
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS \
      SESSION_MANAGER XDG_CONFIG_HOME
export HOME=$home QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
use_runtime_dir "$work/run"
ASAN_OPTIONS=$(asan_options_for_x)
export ASAN_OPTIONS

start_x_display "$work" || fail "Xvfb did not start"
# A keyboard with umlauts: xdotool types a letter the keyboard lacks through a key it maps for a
# moment, and a busy program reads that key after it is gone.
setxkbmap -layout de || fail "setxkbmap could not set a German keyboard"
# A session bus of its own, as a desktop has: what D-Bus would note of one it starts itself says
# nothing about what Quorvel writes.
start_session_bus "$work" || fail "the D-Bus session bus did not start"
recent=$home/.config/quorvel/recent

# 1. From the home folder: the chooser, a folder refused with its reason, the chooser again,
#    a game directory chosen and the window on it.
start "$home"
within 20 visible "$chooser" || fail "no chooser on a start from the home folder"
shoot chooser.png
choose "$games/not a game"
within 20 box_up || fail "no message box for a folder that is no game directory"
within 2 hidden "$chooser" || fail "the chooser stayed open under the message box"
shoot refused.png
cwd_is "$home" || fail "a refused folder was entered"
[ ! -e "$home/.config" ] || fail "a refused folder was remembered"
within 20 box_focused || fail "the message box has no keyboard focus"
xdotool key Return
within 20 visible "$chooser" || fail "no chooser again after the refusal"
choose "$games/Kingpin One"
within 20 cwd_is "$games/Kingpin One" || fail "the chosen directory was not entered"
within 20 main_up || fail "no main window on the chosen directory"
hidden "$chooser" || fail "the chooser stayed open beside the main window"
sleep 0.5
shoot window.png
ended && fail "ended with the window open"
stop
[ "$(cat "$recent")" = "$games/Kingpin One" ] || fail "recent after one choice: $(cat "$recent")"
echo "ok: refused a folder, then chose one and opened the window on it"

# 2. Three choices: newest first.
for dir in "$games/K2" "$games/Kingpin Über"; do
  start "$home"
  choose "$dir"
  within 20 cwd_is "$dir" || fail "$dir was not entered"
  within 20 main_up || fail "no main window on $dir"
  stop
done
printf '%s\n' "$games/Kingpin Über" "$games/K2" "$games/Kingpin One" >"$work/expected"
cmp -s "$recent" "$work/expected" || fail "recent after three choices: $(cat "$recent")"
echo "ok: the recent file after three choices:"
sed 's/^/    /' "$recent"

# 3. The chooser starts in the last directory chosen: Return alone takes it.
start "$home"
within 20 visible "$chooser" || fail "no chooser on the fourth start"
within 20 focused "$chooser" || fail "the chooser has no keyboard focus"
sleep 0.5
shoot chooser-recent.png
xdotool key Return
within 20 cwd_is "$games/Kingpin Über" || fail "the chooser did not start in the last choice"
within 20 main_up || fail "no main window on the last choice"
stop
cmp -s "$recent" "$work/expected" || fail "choosing the newest again changed the order"
echo "ok: the chooser starts in the last directory chosen"

# 4. Cancel: status 0, nothing written, with a list and with a fresh home.
cp -p "$recent" "$work/before"
start "$home"
cancel
cmp -s "$recent" "$work/before" || fail "Cancel changed the recent file"
[ "$(cd "$home" && find . | sort)" = "$(printf '%s\n' . ./.config ./.config/quorvel ./.config/quorvel/recent)" ] ||
  fail "the home holds more than the recent file: $(cd "$home" && find . | sort | tr '\n' ' ')"
[ "$(stat -c %Y.%y "$recent")" = "$(stat -c %Y.%y "$work/before")" ] || fail "Cancel rewrote it"
mkdir "$work/fresh"
HOME=$work/fresh start "$work/fresh"
cancel
[ -z "$(ls -A "$work/fresh")" ] || fail "Cancel with a fresh home wrote $(ls -A "$work/fresh")"
echo "ok: Cancel ends with status 0 and writes nothing"

# 5. A remembered directory that is gone is dropped.
rm -r "$games/K2"
start "$home"
choose "$games/Kingpin One"
within 20 cwd_is "$games/Kingpin One" || fail "the chosen directory was not entered"
within 20 main_up || fail "no main window"
stop
printf '%s\n' "$games/Kingpin One" "$games/Kingpin Über" >"$work/expected"
cmp -s "$recent" "$work/expected" || fail "recent with a gone directory: $(cat "$recent")"
echo "ok: a gone directory is dropped"

# 6. A list that cannot be written: the player is told, and the window opens all the same.
chmod a-w "$recent"
cp -p "$recent" "$work/before"
start "$home"
choose "$games/Kingpin Über"
within 20 box_up || fail "no message box when the recent file cannot be written"
within 20 cwd_is "$games/Kingpin Über" || fail "the chosen directory was not entered"
main_up && fail "the main window opened before the message was read"
within 20 box_focused || fail "the message box has no keyboard focus"
xdotool key Return
within 20 main_up || fail "no main window after the message"
stop
cmp -s "$recent" "$work/before" || fail "a read-only recent file was changed"
chmod u+w "$recent"
echo "ok: a recent file that cannot be written is reported, and the window opens"

# 7. No chooser when started in a game directory or with a directory named.
cp -p "$recent" "$work/before"
for way in inside named; do
  if [ "$way" = inside ]; then
    start "$games/Kingpin One"
    target="$games/Kingpin One"
  else
    start "$home" "$games/not a game"
    target="$games/not a game"
  fi
  within 20 main_up || fail "no main window on a start $way"
  within 2 cwd_is "$target" || fail "a start $way is not in $target"
  sleep 0.5
  hidden "$chooser" || fail "a chooser on a start $way"
  stop
done
cmp -s "$recent" "$work/before" || fail "a start without the chooser changed the recent file"
echo "ok: no chooser in a game directory or with one named"
