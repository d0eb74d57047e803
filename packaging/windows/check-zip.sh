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
for tool in Xvfb xdotool import unzip $target-objdump; do
  command -v "$tool" >/dev/null || { echo "check-zip.sh: $tool is missing" >&2; exit 2; }
done
[ -f "$zip" ] || { echo "check-zip.sh: no $zip (cpack -G ZIP in $build)" >&2; exit 2; }

export WINEPREFIX=$build/wineprefix
# Wine keeps its server's folder below TMPDIR: inside the prefix, as the test runs keep it, so
# that one server serves them all and nothing is left in the run's temporary folder.
export TMPDIR=$WINEPREFIX/tmp
mkdir -p "$TMPDIR"
work=$(mktemp -d "$build/zip-check.XXXXXX")
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  "$root/tests/windows/stop-wine.sh" "$WINEPREFIX"
  rm -rf "$work"
}
trap cleanup EXIT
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

# A private X display, found free by Xvfb itself.
exec 8>"$work/display"
Xvfb -displayfd 8 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_STATE_HOME=$work/state
# A bus address that leads nowhere: D-Bus would otherwise autolaunch one into ~/.dbus.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
# Wine's Direct3D goes through Mesa, whose shader cache would land in the home directory.
export MESA_SHADER_CACHE_DISABLE=true
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR

# Starts PROGRAM... in DIR and waits for its window; sets window, WIDTH, HEIGHT, X, Y.
start_window() {
  local dir=$1
  shift
  (cd "$dir" && exec "$@") >"$work/program.log" 2>&1 &
  pids+=($!)
  window=
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { cat "$work/program.log"; fail "no window from $*"; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# Takes the window's part of the screen once two pictures in a row agree (painting has ended).
shoot() {
  local previous=$work/previous.png current=$work/current.png
  rm -f "$previous"
  for _ in $(seq 40); do
    sleep 0.25
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$current"
    if [ -f "$previous" ] && cmp -s <(convert "$previous" RGB:-) <(convert "$current" RGB:-); then
      mv "$current" "$shots/$1"
      return
    fi
    mv "$current" "$previous"
  done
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
for _ in $(seq 50); do xdotool search --onlyvisible --name '^About' >/dev/null 2>&1 || break; sleep 0.1; done
eval "$main_geometry"
ls "$shots"/windows-*.png

echo "-- a Launch under Wine with \"launch KP\" ticked:"
launch_with_game
for _ in $(seq 100); do [ -s "$game/start-record.txt" ] && break; sleep 0.1; done
[ -s "$game/start-record.txt" ] || { cat "$work/program.log"; fail "kingpin.exe was not started"; }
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
for _ in $(seq 100); do [ -s "$work/wine-started" ] && break; sleep 0.1; done
[ -s "$work/wine-started" ] || { cat "$work/program.log"; fail "the Linux program started no game"; }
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
