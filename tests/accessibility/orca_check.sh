#!/usr/bin/env bash
# Walks Quorvel with the keyboard under the real screen reader Orca and checks what it says at each
# stop (orca_walk.py has the table). Everything runs privately: an Xvfb that picks its own display,
# a D-Bus session bus, the accessibility bus, speech-dispatcher with its dummy output module (ALSA
# pointed at its null device), Orca with its own settings folder and a debug file it writes line by
# line. HOME and the XDG folders point into a temporary folder that is removed at the end.
# Usage: orca_check.sh path/to/quorvel [orca_walk.py options, e.g. --transcript]
# Exit status 77 means a tool is missing and the check did not run. ORCA_CHECK_KEEP=1 keeps the
# temporary folder (Orca's debug file, the program's output) and names it.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: orca_check.sh path/to/quorvel [walk options]" >&2; exit 2; }
binary=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
check_name=orca_check
# shellcheck source-path=SCRIPTDIR source=../support/private_desktop.sh
source "$here/../support/private_desktop.sh"
python=/usr/bin/python3

require_tools Xvfb dbus-daemon timeout xdotool orca speech-dispatcher
require_accessibility_bus
"$python" -c 'import gi, pyatspi, speechd; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  missing_tools+=("python3 with gi, pyatspi and speechd")
modules=
for dir in /usr/lib/speech-dispatcher-modules /usr/lib/*/speech-dispatcher-modules; do
  [ -x "$dir/sd_dummy" ] && { modules=$dir; break; }
done
[ -n "$modules" ] || missing_tools+=("speech-dispatcher's dummy module")
stop_if_tools_missing 77 gui

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-orca-XXXXXX")
# shellcheck disable=SC2317  # run by the exit trap
cleanup() {
  stop_tracked_processes
  if [ -n "${ORCA_CHECK_KEEP:-}" ]; then echo "orca_check: kept $work" >&2; else rm -rf "$work"; fi
}
stop_on_exit cleanup

# The game directory of a first run, with a few maps of its own so the Map list has more than the
# standard nine.
game=$work/game
mkdir -p "$game/kraze/bots" "$game/cnbot/botdef" "$game/main/maps"
: >"$game/main/maps/alpha.bsp"
: >"$game/main/maps/zeta.bsp"
: >"$game/main/maps/kpdm9.bsp"

mkdir -m 700 "$work/home" "$work/run" "$work/config" "$work/data" "$work/cache" "$work/state"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config \
       XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE \
      WAYLAND_DISPLAY SESSION_MANAGER SPEECHD_ADDRESS
export GSETTINGS_BACKEND=memory LC_ALL=C.UTF-8

start_x_display "$work" || give_up 2 "Xvfb did not start" "$work/xvfb.log"
start_session_bus "$work" ||
  give_up 2 "the D-Bus session bus did not start" "$work/dbus.log"
start_accessibility_bus "$work"

# speech-dispatcher: the dummy module only, sound into ALSA's null device, its socket in the
# private runtime folder.
mkdir -p "$work/speechd/modules"
cat >"$work/speechd/speechd.conf" <<CONF
CommunicationMethod "unix_socket"
SocketPath "$work/run/speechd.sock"
LogLevel 1
LogDir "$work/speechd"
AudioOutputMethod "alsa"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
CONF
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$work/asound.conf"
export ALSA_CONFIG_PATH=$work/asound.conf
export SPEECHD_ADDRESS=unix_socket:$work/run/speechd.sock
speech-dispatcher -s -t 0 -C "$work/speechd" -m "$modules" -S "$work/run/speechd.sock" \
  >"$work/speechd.log" 2>&1 &
track_process $!

asan=$(asan_options_for_x)
(cd "$game" && QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
   ASAN_OPTIONS=$asan exec "$binary") >"$work/quorvel.log" 2>&1 &
quorvel=$!
track_process "$quorvel"

# Orca opens its debug file with Python's default block buffering; the walk reads it as it grows,
# so it is opened line-buffered instead.
# Orca's settings: no echo of the keys pressed, so that each stop holds only what the program says;
# positions in lists spoken ("2 of 12"), as many blind users have it.
mkdir -p "$work/orca"
cat >"$work/orca/user-settings.conf" <<'CONF'
{"general": {"enableKeyEcho": false, "enableEchoByCharacter": false, "enableEchoByWord": false,
             "enableEchoBySentence": false, "enablePositionSpeaking": true,
             "firstStart": false},
 "profiles": {"default": {"profile": ["Default", "default"]}},
 "pronunciations": {}, "keybindings": {}}
CONF
"$python" - "$work/orca.debug" "$work/orca" >"$work/orca.log" 2>&1 <<'PY' &
import builtins, runpy, sys
debug_file, prefs = sys.argv[1], sys.argv[2]
plain_open = builtins.open
def line_buffered_open(name, mode="r", *args, **kwargs):
    if name == debug_file and "w" in mode:
        return plain_open(name, mode, buffering=1)
    return plain_open(name, mode, *args, **kwargs)
builtins.open = line_buffered_open
# Orca looks for other Orcas among all the user's processes on the machine, by the name it gives
# itself, and with --replace kills them: a walk started elsewhere on the machine killed this one
# part-way. This Orca has buses of its own; it looks for no other and keeps its name, so that no
# other Orca takes it for one of its own.
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
launcher["otherOrcas"] = lambda: []
launcher["setProcessName"] = lambda name: True
sys.argv = ["orca", "--user-prefs", prefs, "--debug-file", debug_file]
sys.exit(launcher["main"]())
PY
orca=$!
track_process "$orca"

status=0
# A walk where every stop is as expected takes about a minute and a half, longer on a loaded
# machine; one where Orca says nothing waits some seconds at each stop.
# In the background and waited for, so that a TERM or INT stops the walk at once: bash runs a trap
# only once a command in the foreground has ended.
timeout -k 2 "${ORCA_WALK_SECONDS:-560}" "$python" -B "$here/orca_walk.py" \
    --debug "$work/orca.debug" --pid "$quorvel" --orca-pid "$orca" "$@" &
walk=$!
track_process "$walk"
wait "$walk" || status=$?
# The program prints nothing on the way, warnings of Qt's included. Only Qt's notices that the
# screen reader answered a key late are left out: they come of a slow machine. Qt waits 100 ms for
# the answer and then hands on every key it holds; the answer that comes after that finds none
# and is the second notice. Whether each key reached its place is what the walk's stops check.
late_answer='^QSpiApplication::(keyEventError |notifyKeyboardListenerCallback with no queued key called$)'
if [ "$status" -eq 0 ] && grep -v -E "$late_answer" "$work/quorvel.log" >&2; then
  echo "orca_check: the program printed the lines above" >&2
  status=1
fi
if [ "$status" -ne 0 ]; then
  for log in quorvel orca speechd; do
    [ -s "$work/$log.log" ] && { echo "--- $log output:" >&2; tail -n 40 "$work/$log.log" >&2; }
  done
fi
[ "$status" -ne 124 ] || echo "orca_check: the walk timed out" >&2
exit "$status"
