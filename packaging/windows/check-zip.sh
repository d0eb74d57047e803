#!/usr/bin/env bash
# Checks the Windows zip as a player gets it, under a real Wine on a private Xvfb: unpacked into a
# directory laid out as a game directory (the Windows build's stand-in kingpin.exe, which records
# how it was started), the program's window is screenshotted on its three pages and with About
# open, then a Launch with "launch KP" ticked must start the stand-in through the Windows shell.
# The settings file and the game's script it wrote must be those the Linux program writes for the
# same clicks, byte for byte but the lines that name the directory.
#   check-zip.sh WINDOWS_BUILD_DIR LINUX_PROGRAM [SHOTS_DIR]
# The pictures go to SHOTS_DIR (default WINDOWS_BUILD_DIR/screenshots) as windows-*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
linux_program=$(realpath "$2")
shots=$(realpath -m "${3:-$build/screenshots}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$build/quorvel-$version-windows-x64.zip
target=x86_64-w64-mingw32
# shellcheck source=tests/support/private_desktop.sh
source "$root/tests/support/private_desktop.sh"
require_tools Xvfb xdotool import convert unzip "$target-objdump"
stop_if_tools_missing 2 "gui windows"
[ -f "$zip" ] || { echo "check-zip.sh: no $zip (cpack -G ZIP in $build)" >&2; exit 2; }

export WINEPREFIX=$build/wineprefix
# Wine keeps its server's folder below TMPDIR: inside the prefix, as the test runs keep it, so
# that one server serves them all and nothing is left in the run's temporary folder.
export TMPDIR=$WINEPREFIX/tmp
mkdir -p "$TMPDIR"
work=$(mktemp -d "$build/zip-check.XXXXXX")
# shellcheck disable=SC2317  # run by the exit trap
cleanup() {
  stop_tracked_processes
  "$root/tests/windows/stop-wine.sh" "$WINEPREFIX"
  rm -rf "$work"
}
stop_on_exit cleanup
fail() { echo "check-zip.sh: $*" >&2; exit 1; }

echo "-- the zip: $(basename "$zip"), $(stat -c %s "$zip") bytes"
unzip -Z1 "$zip" | LC_ALL=C sort >"$work/files.txt"
cat "$work/files.txt"
diff -u "$root/packaging/windows/zip-files.txt" "$work/files.txt" ||
  fail "the zip's files are not those of packaging/windows/zip-files.txt"

game=$work/game
mkdir -p "$game/main" "$game/kraze/bots" "$game/cnbot/botdef"
cp "$build/tests/platform/record_start.exe" "$game/kingpin.exe"
unzip -q "$zip" -d "$game"

echo "-- every DLL a shipped program or plugin imports is shipped or one of Windows' own:"
# Wine's prefix holds the system DLLs a Windows installation has.
[ -f "$WINEPREFIX/system.reg" ] || "$root/tests/windows/run-under-wine.sh" cmd /c exit 0
system32=$WINEPREFIX/drive_c/windows/system32
while IFS= read -r file; do
  case $file in *.exe | *.dll) ;; *) continue ;; esac
  for dll in $($target-objdump -p "$game/$file" | sed -n 's/^\tDLL Name: //p'); do
    # api-ms-win-* names are API sets the Windows loader maps to its own DLLs (Windows 8 on).
    case $dll in api-ms-win-* | API-MS-Win-*) continue ;; esac
    if [ -e "$game/$dll" ] || [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
      continue
    fi
    fail "$file imports $dll, which is neither in the zip nor a system DLL"
  done
  if $target-objdump -h "$game/$file" | grep ' \.debug_' >/dev/null; then
    fail "$file is not stripped"
  fi
done <"$work/files.txt"
$target-objdump -p "$game/quorvel.exe" | grep '^Subsystem.*(Windows GUI)' >/dev/null ||
  fail "quorvel.exe is not a GUI-subsystem program"
strings -el -n 3 "$game/quorvel.exe" | grep -A1 -x ProductVersion | grep -x "$version" >/dev/null ||
  fail "quorvel.exe has no version resource $version"
echo "all resolved; quorvel.exe: GUI subsystem, version $version"

start_x_display "$work" || give_up 1 "Xvfb did not start" "$work/xvfb.log"
use_runtime_dir "$work/runtime"
export XDG_STATE_HOME=$work/state
use_no_session_bus "$work"
# Wine's Direct3D goes through Mesa, whose shader cache would land in the home directory.
export MESA_SHADER_CACHE_DISABLE=true
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR

# Starts PROGRAM... in DIR and waits for its window; sets window, WIDTH, HEIGHT, X, Y.
start_window() {
  local dir=$1
  shift
  (cd "$dir" && exec "$@") >"$work/program.log" 2>&1 &
  track_process $!
  within 60 found_window || { cat "$work/program.log"; fail "no window from $*"; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

found_window() {
  window=$(xdotool search --onlyvisible --name '^Quorvel$' | head -1) && [ -n "$window" ]
}

# The window's part of the screen once painting has ended.
shoot() {
  settled_picture "$work" "${WIDTH}x${HEIGHT}+${X}+${Y}" "$shots/$1" ||
    fail "the window did not settle for $1"
}

# A click at a point of the window's client area.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }

# "launch KP", then "Launch" (the form's own coordinates of their centres).
launch_with_game() {
  click 452 268
  click 468 312
}

# Wine's GDI font engine leaves out letters of small Liberation Sans text (the capital I of
# "Info" at 11 pixels); Qt's FreeType engine draws them.
wine_program=("$root/tests/windows/run-under-wine.sh" quorvel.exe -platform windows:fontengine=freetype)

echo "-- screenshots under Wine into $shots:"
mkdir -p "$shots"
start_window "$game" "${wine_program[@]}"
echo "window ${WIDTH}x${HEIGHT}"
shoot windows-page-general.png
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key --window "$window" ctrl+Tab
shoot windows-page-dmflags.png
xdotool key --window "$window" ctrl+Tab
shoot windows-page-bots.png
xdotool key --window "$window" ctrl+Tab
click 488 8  # Info
about=$(xdotool search --onlyvisible --name '^About' 2>/dev/null | head -1)
[ -n "$about" ] || fail "no About window"
main_geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$(xdotool getwindowgeometry --shell "$about")"
shoot windows-about.png
# About takes no Esc: its "Back" button closes it.
xdotool mousemove --window "$about" 116 172 click 1
about_closed() { ! xdotool search --onlyvisible --name '^About'; }
within 5 about_closed || fail "About did not close by its Back button"
eval "$main_geometry"
ls "$shots"/windows-*.png

echo "-- a Launch under Wine with \"launch KP\" ticked:"
launch_with_game
within 10 test -s "$game/start-record.txt" ||
  { cat "$work/program.log"; fail "kingpin.exe was not started"; }
cat "$game/start-record.txt"
game_windows=$(printf 'Z:%s' "$game" | tr / '\\')
grep -qxF "current directory: $game_windows" "$game/start-record.txt" ||
  fail "kingpin.exe did not start in the game directory $game_windows"
grep -qzF $'argument: +game\nargument: kraze\nargument: +exec\nargument: kraze.cfg\n' \
  "$game/start-record.txt" || fail "kingpin.exe did not get +game kraze +exec kraze.cfg"
xdotool windowclose "$window" 2>/dev/null || true

echo "-- the same clicks on Linux:"
linux=$work/linux
mkdir -p "$linux/main" "$linux/kraze/bots" "$linux/cnbot/botdef" "$work/bin"
printf 'MZ' >"$linux/kingpin.exe"
printf '#!/bin/sh\necho "$@" >"%s/wine-started"\n' "$work" >"$work/bin/wine"
chmod +x "$work/bin/wine"
WINE=$work/bin/wine start_window "$linux" "$linux_program"
launch_with_game
within 10 test -s "$work/wine-started" ||
  { cat "$work/program.log"; fail "the Linux program started no game"; }
for file in Quorvel.qvl kraze/kraze.cfg; do
  [ -f "$game/$file" ] || fail "no $file from the Windows program"
  # The lines naming the game directory differ by nature (Z:\... against /...).
  if ! cmp <(grep -v -F -e "$game_windows" -e "$game" "$game/$file") \
           <(grep -v -F -e "$linux" "$linux/$file"); then
    diff <(od -c "$game/$file") <(od -c "$linux/$file") | head -20
    fail "$file differs between Windows and Linux"
  fi
  echo "$file: $(stat -c %s "$game/$file") bytes on Windows, $(stat -c %s "$linux/$file") on Linux; equal but the directory lines ($(grep -c -F -e "$game_windows" -e "$game" "$game/$file" || true))"
done
