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
launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3

missing=()
for tool in Xvfb dbus-daemon timeout xdotool orca speech-dispatcher; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x "$launcher" ] || missing+=("$launcher (at-spi2-core)")
"$python" -c 'import gi, pyatspi, speechd; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  missing+=("python3 with gi, pyatspi and speechd")
modules=
for dir in /usr/lib/speech-dispatcher-modules /usr/lib/*/speech-dispatcher-modules; do
  [ -x "$dir/sd_dummy" ] && { modules=$dir; break; }
done
[ -n "$modules" ] || missing+=("speech-dispatcher's dummy module")
if [ ${#missing[@]} -gt 0 ]; then
  echo "orca_check: not run, missing: ${missing[*]} (scripts/setup-deps.sh gui installs them)" >&2
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-orca-XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "${ORCA_CHECK_KEEP:-}" ]; then echo "orca_check: kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

first_line() {
  local file=$1 seconds=$2 i
  for ((i = 0; i < seconds * 10; i++)); do
    if [ -s "$file" ] && IFS= read -r line <"$file" && [ -n "$line" ]; then
      printf '%s\n' "$line"; return 0
    fi
    sleep 0.1
  done
  return 1
}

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

Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
     3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
display=$(first_line "$work/display" 8) || { echo "orca_check: Xvfb did not start" >&2;
                                               cat "$work/xvfb.log" >&2; exit 2; }
export DISPLAY=:$display

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" \
            >"$work/dbus.log" 2>&1 &
pids+=($!)
DBUS_SESSION_BUS_ADDRESS=$(first_line "$work/bus" 4) || {
  echo "orca_check: the D-Bus session bus did not start" >&2; cat "$work/dbus.log" >&2; exit 2; }
export DBUS_SESSION_BUS_ADDRESS

"$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)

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
pids+=($!)

# Under AddressSanitizer: the X connection's set-up trips strict string checks (atspi_check.sh).
asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0
(cd "$game" && QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
   ASAN_OPTIONS=$asan exec "$binary") >"$work/quorvel.log" 2>&1 &
quorvel=$!
pids+=("$quorvel")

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
pids+=("$orca")

status=0
# A walk where every stop is as expected takes about a minute and a half, longer on a loaded
# machine; one where Orca says nothing waits some seconds at each stop.
timeout -k 2 "${ORCA_WALK_SECONDS:-560}" "$python" -B "$here/orca_walk.py" \
    --debug "$work/orca.debug" --pid "$quorvel" --orca-pid "$orca" "$@" || status=$?
# The program prints nothing on the way, warnings of Qt's included. Only Qt's notice that the
# screen reader answered a key late is left out: it comes of a slow machine, and Qt hands the key
# on all the same.
if [ "$status" -eq 0 ] && grep -v '^QSpiApplication::keyEventError ' "$work/quorvel.log" >&2; then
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
