#!/usr/bin/env bash
# Starts Quorvel on a fresh game directory under a private Xvfb, a private D-Bus session bus and
# its own accessibility bus, then lets atspi_controls.py list and check every control over that
# bus. Usage: atspi_check.sh path/to/quorvel
#
# QUORVEL_ATSPI_STRICT=0 reports faults in what assistive tools are told (nameless or misnamed
# inputs, wrong roles, missing descriptions) as warnings instead of failing (default 1: they
# fail). Exit status 77 means a tool is missing and the check did not run.
# Everything it starts is stopped again; the whole run gives up after about two minutes (the
# sanitizer build on a busy machine has taken more than 40 seconds).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: atspi_check.sh path/to/quorvel" >&2; exit 2; }
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
check_name=atspi_check
# shellcheck source-path=SCRIPTDIR source=../support/private_desktop.sh
source "$here/../support/private_desktop.sh"

require_tools Xvfb dbus-daemon timeout
require_accessibility_bus
# The Python that has the GObject bindings: Debian's, even when another python3 comes first.
python=
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    python=$candidate; break
  fi
done
[ -n "$python" ] || missing_tools+=("python3 with gi and Atspi 2.0 (python3-gi, gir1.2-atspi-2.0)")
stop_if_tools_missing 77 gui

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-atspi-XXXXXX")
# shellcheck disable=SC2317  # run by the exit trap
cleanup() {
  stop_tracked_processes
  rm -rf "$work"
}
stop_on_exit cleanup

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

start_x_display "$work" || give_up 2 "Xvfb did not start" "$work/xvfb.log"
start_session_bus "$work" ||
  give_up 2 "the D-Bus session bus did not start" "$work/dbus.log"
start_accessibility_bus "$work"

asan=$(asan_options_for_x)
(cd "$game" && QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
   ASAN_OPTIONS=$asan exec "$binary") >"$work/quorvel.log" 2>&1 &
quorvel=$!
track_process "$quorvel"

lenient=()
[ "${QUORVEL_ATSPI_STRICT:-1}" = 0 ] && lenient=(--lenient)
status=0
timeout -k 2 105 "$python" -B "$here/atspi_controls.py" --timeout 100 --pid "$quorvel" \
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
