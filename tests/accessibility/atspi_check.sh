#!/usr/bin/env bash
# Starts Quorvel on a fresh game directory under a private Xvfb, a private D-Bus session bus and
# its own accessibility bus, then lets atspi_controls.py list and check every control over that
# bus. Usage: atspi_check.sh path/to/quorvel
#
# QUORVEL_ATSPI_STRICT=0 reports faults in what assistive tools are told (nameless or misnamed
# inputs, wrong roles, missing descriptions) as warnings instead of failing (default 1: they
# fail). Exit status 77 means a tool is missing and the check did not run.
# Everything it starts is stopped again; the whole run gives up after about 55 seconds.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: atspi_check.sh path/to/quorvel" >&2; exit 2; }
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher

missing=()
for tool in Xvfb dbus-daemon timeout; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x "$launcher" ] || missing+=("$launcher (at-spi2-core)")
# The Python that has the GObject bindings: Debian's, even when another python3 comes first.
python=
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    python=$candidate; break
  fi
done
[ -n "$python" ] || missing+=("python3 with gi and Atspi 2.0 (python3-gi, gir1.2-atspi-2.0)")
if [ ${#missing[@]} -gt 0 ]; then
  echo "atspi_check: not run, missing: ${missing[*]} (scripts/setup-deps.sh gui installs them)" >&2
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-atspi-XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Waits until FILE has a first line, for at most SECONDS; prints that line.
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

# A game directory as a first run leaves it: both bot folders and the settings file of a save
# with every setting at its default, so that start-up shows no error box.
game=$work/game
mkdir -p "$game/kraze/bots" "$game/cnbot/botdef"
printf '%s\r\n' "[Bot Settings]" "CurrentBot=kraze" "KrazePfad=kraze" "CNPfad=cnbot" \
  "DefFile=bot.def" "" "[Game Settings]" "Hostname=Kingpin Host" "DMType=deathmatch 1" \
  "MaxClients=16" "LMSFrag=5" "LMSTime=30" "DMTime=30" "DMFrag=50" "Cashlimit=1000" \
  "RealMode=0" "Cheats=0" "BotSkill=4" "" "[Player Settings]" "PlayerName=Player" "Hand=0" \
  "Crosshair=1" "" "[Map Settings]" "Map=kpdm1" "" "[DM Flags]" "AllowHealth=0" \
  "AllowArmor=0" "WeaponsStay=0" "ForceRespawn=0" "SpawnFarthest=0" "InfiniteAmmo=0" \
  "FallingDamage=0" "AutoAssignTeams=0" "TeamplayByModel=0" "FriendlyDamage=0" "SameMap=0" \
  "AllowExit=0" "FixedFOV=0" "" >"$game/Quorvel.qvl"

# Nothing of the caller's desktop may leak in: own runtime and config folders, own buses.
mkdir -m 700 "$work/run" "$work/config"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE \
      WAYLAND_DISPLAY SESSION_MANAGER

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
     3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
display=$(first_line "$work/display" 8) || { echo "atspi_check: Xvfb did not start" >&2;
                                               cat "$work/xvfb.log" >&2; exit 2; }
export DISPLAY=:$display

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" \
            >"$work/dbus.log" 2>&1 &
pids+=($!)
DBUS_SESSION_BUS_ADDRESS=$(first_line "$work/bus" 4) || {
  echo "atspi_check: the D-Bus session bus did not start" >&2; cat "$work/dbus.log" >&2; exit 2; }
export DBUS_SESSION_BUS_ADDRESS

# The launcher owns org.a11y.Bus on the session bus and starts the accessibility bus, where the
# registry daemon is started on first use.
"$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)

# Under AddressSanitizer: libxkbcommon-x11 hands strndup a keymap name that is bounded but not
# terminated, which is valid C but trips strict string checks inside the X connection set-up.
asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0
(cd "$game" && QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
   ASAN_OPTIONS=$asan exec "$binary") >"$work/quorvel.log" 2>&1 &
quorvel=$!
pids+=("$quorvel")

lenient=()
[ "${QUORVEL_ATSPI_STRICT:-1}" = 0 ] && lenient=(--lenient)
status=0
timeout -k 2 42 "$python" -B "$here/atspi_controls.py" --timeout 38 --pid "$quorvel" \
    "${lenient[@]}" || status=$?
if ! kill -0 "$quorvel" 2>/dev/null; then
  echo "atspi_check: quorvel ended during the check; its output:" >&2
  cat "$work/quorvel.log" >&2
  status=1
elif [ "$status" -ne 0 ] && [ -s "$work/quorvel.log" ]; then
  echo "atspi_check: quorvel's output:" >&2
  cat "$work/quorvel.log" >&2
fi
[ "$status" -ne 124 ] || echo "atspi_check: the check timed out" >&2
exit "$status"
