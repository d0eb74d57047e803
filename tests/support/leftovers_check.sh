#!/usr/bin/env bash
# Checks scripts/leftovers.sh, the test run's last step, on a home folder, a TMPDIR and build
# folders of its own: what a run adds outside its build folders is named and fails the check, the
# project's kept cache does not, the folders made to hold it (~/.cache on a new machine) included.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-leftovers-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# case NAME EXPECTED_STATUS SETUP CHANGE [LINE...]: a fresh home, TMPDIR and build folder; SETUP
# runs before the snapshot and CHANGE after it, both in the home folder; the check must end with
# EXPECTED_STATUS and list each LINE, and list nothing when it passes.
case_() {
  local name=$1 expected=$2 setup=$3 change=$4 line status=0 out
  shift 4
  local home=$work/$name/home private=$work/$name/tmp folder=$work/$name/build
  mkdir -p "$home" "$private" "$folder"
  (cd "$home" && eval "$setup")
  run() {
    env -u XDG_CACHE_HOME -u XDG_STATE_HOME HOME="$home" ${cache_home:+XDG_CACHE_HOME=$home/$cache_home} \
      "$root/scripts/leftovers.sh" "$@"
  }
  run snapshot "$work/$name/snapshot"
  (cd "$home" && eval "$change")
  out=$(run check "$work/$name/snapshot" "$private" "$folder") || status=$?
  [ "$status" -eq "$expected" ] || fail "$name: status $status, expected $expected; said: $out"
  for line in "$@"; do
    grep -qxF "  $line" <<<"$out" || fail "$name: does not name '$line'; said: $out"
  done
  if [ "$expected" -eq 0 ] && [ "$out" != "Nothing left behind outside the build folders." ]; then
    fail "$name: said: $out"
  fi
}

cache_home=
case_ nothing 0 'mkdir -p .cache/fontconfig' ':'
case_ kept-cache-on-a-new-machine 0 ':' 'mkdir -p .cache/quorvel/qt-x && : >.cache/quorvel/qt-x/.complete'
case_ kept-cache-and-more 1 ':' 'mkdir -p .cache/quorvel .cache/mesa_shader_cache' \
  "$work/kept-cache-and-more/home/.cache/mesa_shader_cache (new folder)"
case_ changed-cache-file 1 'mkdir -p .cache && : >.cache/x' 'echo more >.cache/x' \
  "$work/changed-cache-file/home/.cache/x (new or changed)"
case_ session-bus-address 1 'mkdir -p .dbus/session-bus' ': >.dbus/session-bus/machine-0' \
  "$work/session-bus-address/home/.dbus/session-bus/machine-0 (new or changed)"
case_ wine-prefix 1 ':' 'mkdir .wine' "$work/wine-prefix/home/.wine (new folder)"
case_ in-tmpdir 1 ':' ': >../tmp/left' "$work/in-tmpdir/tmp/left (in the run's TMPDIR)"
cache_home=.local/cache
case_ cache-elsewhere 0 ':' 'mkdir -p .local/cache/quorvel/qt-x'
case_ cache-elsewhere-and-more 1 ':' 'mkdir -p .local/cache/quorvel .local/cache/gstreamer-1.0' \
  "$work/cache-elsewhere-and-more/home/.local/cache/gstreamer-1.0 (new folder)"

[ "$failures" -eq 0 ] || exit 1
echo "leftovers_check: all cases as expected"
