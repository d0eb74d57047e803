#!/usr/bin/env bash
# Start-up benchmark of the Qt program: time from process start to the first paint of the main
# window, and peak resident memory at that moment, for Quorvel's own start-up (the probe, built
# from the same view library as quorvel) and for an empty Qt window of the same client size.
# A plain Qt window with about as many ordinary widgets is measured beside them as a reference.
# Runs alternate under one private Xvfb; the medians and the ratios to the empty window are printed.
# When weston is installed, the same programs also run natively on Wayland (weston's headless
# backend, beside the Xvfb in the same run), and the Wayland column is set beside X11's; with
# sway installed, a second Wayland column comes from headless sway, which draws the title bars
# itself where weston leaves them to the program, and with mutter installed a third from GNOME's
# compositor, headless. sway refuses to run as root: run as root, the compositors and every
# measured program run as nobody.
# A measurement, never a gate: ctest does not run it.
#
#   tests/bench/startup.sh [BUILD_DIR] [RUNS]     (defaults: build, 15)
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-15}
check_name=startup.sh
# shellcheck source-path=SCRIPTDIR source=../support/private_desktop.sh
source "$(dirname "$0")/../support/private_desktop.sh"
require_tools Xvfb
stop_if_tools_missing 2 gui
cmake --build "$build" --target quorvel_startup_probe quorvel_empty_window quorvel_plain_window >/dev/null
probe=$build/bench/quorvel_startup_probe
empty=$build/bench/quorvel_empty_window
plain=$build/bench/quorvel_plain_window

work=$(mktemp -d)
# shellcheck disable=SC2317  # run by the exit trap
cleanup() {
  stop_tracked_processes
  rm -rf "$work"
}
stop_on_exit cleanup
use_runtime_dir "$work/runtime"
mkdir -p "$work/game/kraze/bots" "$work/game/cnbot/botdef"
mkdir -m 700 "$work/sway-runtime"
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown -R nobody:nogroup "$work/game" "$work/runtime" "$work/sway-runtime"
  chmod 711 "$work"
fi
start_x_display "$work" || give_up 1 "Xvfb did not start" "$work/xvfb.log"
# A bus that leads nowhere, the same for every run: without one, Qt's accessibility on X11 has
# D-Bus start a bus of its own (seconds, and files in $HOME).
use_no_session_bus "$work"
wayland=0
if command -v weston >/dev/null; then
  "${as_user[@]}" weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 \
    --idle-time=0 --socket=wayland-bench >"$work/weston.log" 2>&1 &
  track_process $!
  within 5 test -S "$work/runtime/wayland-bench" && wayland=1
fi
sway=0
if command -v sway >/dev/null; then
  printf 'output HEADLESS-1 resolution 1024x768\n' >"$work/sway.config"
  (cd "$work" && exec env -u DISPLAY XDG_RUNTIME_DIR="$work/sway-runtime" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as_user[@]}" sway -c "$work/sway.config") \
    >"$work/sway.log" 2>&1 &
  track_process $!
  if within 5 compgen -G "$work/sway-runtime/wayland-?"; then
    sway_socket=$(basename "$(compgen -G "$work/sway-runtime/wayland-?" | head -1)")
    sway=1
  fi
fi

# GNOME's compositor, mutter, headless: it draws no title bars. It wants a session bus, of its
# own here, so that the X11 runs keep the bus that leads nowhere.
mutter=0
if command -v mutter >/dev/null && command -v dbus-daemon >/dev/null; then
  mkdir -m 700 "$work/mutter-runtime"
  [ "$(id -u)" = 0 ] && chown nobody:nogroup "$work/mutter-runtime"
  "${as_user[@]}" dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/mutter-bus" \
    >"$work/mutter-dbus.log" 2>&1 &
  track_process $!
  if within 4 has_first_line "$work/mutter-bus"; then
    # Its GL (Mesa's software renderer) would keep a shader cache in the user's home.
    (exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/mutter-runtime" \
      XDG_CACHE_HOME="$work/mutter-runtime/cache" XDG_CONFIG_HOME="$work/mutter-runtime/config" \
      XDG_DATA_HOME="$work/mutter-runtime/data" MESA_SHADER_CACHE_DISABLE=true \
      DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/mutter-bus")" "${as_user[@]}" \
      mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 \
      --wayland-display=wayland-bench) >"$work/mutter.log" 2>&1 &
    track_process $!
    within 10 test -S "$work/mutter-runtime/wayland-bench" && mutter=1
  fi
fi

# One run: prints "<ms to first paint> <peak kB>".
measure() {
  local start line
  start=$(date +%s%N)
  line=$(cd "$work/game" && "$@")
  awk -v s="$start" -v l="$line" 'BEGIN { split(l, f, " "); printf "%.2f %d\n", (f[1] - s) / 1e6, f[2] }'
}

on_x11() { "${as_user[@]}" "$@"; }
# The same program natively on Wayland: the X display is hidden from it.
on_wayland() { env -u DISPLAY WAYLAND_DISPLAY=wayland-bench QT_QPA_PLATFORM=wayland "${as_user[@]}" "$@"; }
on_mutter() {
  env -u DISPLAY XDG_RUNTIME_DIR="$work/mutter-runtime" WAYLAND_DISPLAY=wayland-bench \
    QT_QPA_PLATFORM=wayland "${as_user[@]}" "$@"
}
on_sway() {
  env -u DISPLAY XDG_RUNTIME_DIR="$work/sway-runtime" WAYLAND_DISPLAY="$sway_socket" \
    QT_QPA_PLATFORM=wayland "${as_user[@]}" "$@"
}

for program in "$probe" "$empty" "$plain"; do on_x11 "$program" >/dev/null; done  # warm the file cache
[ "$wayland" = 1 ] && { on_wayland "$probe" >/dev/null; on_wayland "$empty" >/dev/null; }
[ "$sway" = 1 ] && { on_sway "$probe" >/dev/null; on_sway "$empty" >/dev/null; }
[ "$mutter" = 1 ] && { on_mutter "$probe" >/dev/null; on_mutter "$empty" >/dev/null; }
for _ in $(seq "$runs"); do
  measure on_x11 "$empty" >>"$work/empty"
  measure on_x11 "$probe" >>"$work/quorvel"
  measure on_x11 "$plain" >>"$work/plain"
  if [ "$wayland" = 1 ]; then
    measure on_wayland "$empty" >>"$work/empty-wayland"
    measure on_wayland "$probe" >>"$work/quorvel-wayland"
  fi
  if [ "$sway" = 1 ]; then
    measure on_sway "$empty" >>"$work/empty-sway"
    measure on_sway "$probe" >>"$work/quorvel-sway"
  fi
  if [ "$mutter" = 1 ]; then
    measure on_mutter "$empty" >>"$work/empty-mutter"
    measure on_mutter "$probe" >>"$work/quorvel-mutter"
  fi
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
empty_ms=$(cut -d' ' -f1 "$work/empty" | median)
quorvel_ms=$(cut -d' ' -f1 "$work/quorvel" | median)
empty_kb=$(cut -d' ' -f2 "$work/empty" | median)
quorvel_kb=$(cut -d' ' -f2 "$work/quorvel" | median)
plain_ms=$(cut -d' ' -f1 "$work/plain" | median)
plain_kb=$(cut -d' ' -f2 "$work/plain" | median)
awk -v r="$runs" -v em="$empty_ms" -v qm="$quorvel_ms" -v ek="$empty_kb" -v qk="$quorvel_kb" \
    -v pm="$plain_ms" -v pk="$plain_kb" 'BEGIN {
  printf "runs each: %d (alternating, one Xvfb)\n", r
  printf "first paint  empty %8.2f ms   quorvel %8.2f ms   ratio %.2f (goal <= 1.5)\n", em, qm, qm / em
  printf "peak RSS     empty %8d kB   quorvel %8d kB   ratio %.2f (goal <= 1.3)\n", ek, qk, qk / ek
  printf "reference: a plain Qt window with about 110 ordinary widgets\n"
  printf "first paint  plain %8.2f ms   ratio to empty %.2f\n", pm, pm / em
  printf "peak RSS     plain %8d kB   ratio to empty %.2f\n", pk, pk / ek
}'
# wayland_column NAME TITLE: the column of one compositor beside X11's
wayland_column() {
  local wqm wqk wem wek
  wqm=$(cut -d' ' -f1 "$work/quorvel-$1" | median)
  wqk=$(cut -d' ' -f2 "$work/quorvel-$1" | median)
  wem=$(cut -d' ' -f1 "$work/empty-$1" | median)
  wek=$(cut -d' ' -f2 "$work/empty-$1" | median)
  awk -v t="$2" -v qm="$quorvel_ms" -v qk="$quorvel_kb" -v wqm="$wqm" -v wqk="$wqk" -v wem="$wem" \
      -v wek="$wek" -v em="$empty_ms" -v ek="$empty_kb" 'BEGIN {
    printf "natively on Wayland (%s) beside X11 (Xvfb), same run:\n", t
    printf "                      X11          Wayland      ratio (goal <= 1.15)\n"
    printf "first paint quorvel %8.2f ms  %8.2f ms   %.2f\n", qm, wqm, wqm / qm
    printf "peak RSS    quorvel %8d kB  %8d kB   %.2f\n", qk, wqk, wqk / qk
    printf "first paint empty   %8.2f ms  %8.2f ms   %.2f\n", em, wem, wem / em
    printf "peak RSS    empty   %8d kB  %8d kB   %.2f\n", ek, wek, wek / ek
  }'
}
[ "$wayland" = 1 ] && wayland_column wayland "weston, headless: the program draws the title bars"
[ "$sway" = 1 ] && wayland_column sway "sway, headless: the compositor draws the title bars"
[ "$mutter" = 1 ] && wayland_column mutter "GNOME's mutter, headless: the program draws the title bars"
exit 0
