#!/usr/bin/env bash
# Checks the shell checks' private desktop (private_desktop.sh) with the real programs: a script
# that sources it starts a private X display, a session bus and the accessibility bus, and is then
# ended by a signal or by its own exit; nothing it started may still run, its folder must be gone,
# its status the one for the way it ended. Also the missing-tool message, give_up, within, and
# which picture of the screen settled_picture takes.
# Exit status 77: a tool is missing and the check did not run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check_name=private_desktop_check
# shellcheck source-path=SCRIPTDIR source=private_desktop.sh
source "$here/private_desktop.sh"
require_tools Xvfb dbus-daemon dbus-send xdpyinfo pgrep convert
require_accessibility_bus
stop_if_tools_missing 77 gui

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-desktop-XXXXXX")
# shellcheck disable=SC2317  # run by the exit trap
cleanup() {
  stop_tracked_processes
  rm -rf "$work"
}
stop_on_exit cleanup
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The session bus knows the accessibility bus's name.
owns_accessibility_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.ListNames | grep -q '"org.a11y.Bus"'
}

# A script of the kind the checks are: it sources the helper, starts the whole desktop, waits
# until the accessibility bus is there, notes what it started in the file $2, and then either
# ends by itself with the status $3 or waits in short foreground commands for a signal.
{
  printf '%s\n' '#!/usr/bin/env bash' 'set -euo pipefail' "source '$here/private_desktop.sh'"
  declare -f owns_accessibility_bus
  cat <<'SCRIPT'
dir=$1
cleanup() { stop_tracked_processes; rm -rf "$dir"; }
stop_on_exit cleanup
# As the checks do: the desktop's programs keep their files in a runtime folder of the check's.
unset AT_SPI_BUS_ADDRESS
use_runtime_dir "$dir/run"
start_x_display "$dir" || give_up 2 "Xvfb did not start" "$dir/xvfb.log"
start_session_bus "$dir" || give_up 2 "the session bus did not start" "$dir/dbus.log"
start_accessibility_bus "$dir"
within 10 owns_accessibility_bus || give_up 2 "no accessibility bus" "$dir/at-spi.log"
printf '%s\n' "$DISPLAY" "$DBUS_SESSION_BUS_ADDRESS" "${tracked_pids[*]}" >"$2.new"
mv "$2.new" "$2"
[ -z "${3:-}" ] || exit "$3"
while :; do sleep 0.2; done
SCRIPT
} >"$work/desktop.sh"
chmod +x "$work/desktop.sh"

# Whether a process of the process group GROUP, or one of the processes PID..., still runs (a
# zombie, one that has ended and is not yet waited for, counts as gone).
any_running() {
  local group=$1 pid state
  shift
  for pid in $(pgrep -g "$group") "$@"; do
    state=$(ps -o stat= -p "$pid" 2>/dev/null) || continue
    [[ $state == Z* ]] || return 0
  done
  return 1
}
none_running() { ! any_running "$@"; }

# Each way a check can end, and the status it must end with: by a signal to the script alone, as
# a test runner or kill sends it, and by its own exit.
for way in TERM:143 INT:130 HUP:129 exit-0:0 exit-1:1; do
  how=${way%%:*} expected=${way##*:}
  dir=$work/$how state=$work/$how.state
  mkdir "$dir"
  ending=()
  [[ $how != exit-* ]] || ending=("${how#exit-}")
  # Job control gives the script a process group of its own, and SIGINT reaches it as it reaches
  # a terminal's foreground job.
  set -m
  "$work/desktop.sh" "$dir" "$state" "${ending[@]}" &
  script=$!
  set +m
  track_process "$script"
  if ! within 20 test -s "$state"; then
    fail "$how: the desktop did not start"
    cat "$dir"/*.log >&2 || true
    continue
  fi
  { read -r display; read -r bus; read -r started; } <"$state"
  if [[ $how != exit-* ]]; then
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 || fail "$how: the display $display does not answer"
    DBUS_SESSION_BUS_ADDRESS=$bus owns_accessibility_bus ||
      fail "$how: no accessibility bus on $bus"
    kill -"$how" "$script"
  fi
  # Ending stops the buses and the display and waits for each: on a busy machine that has taken
  # more than ten seconds.
  if ! within 30 none_running "$script"; then
    fail "$how: the script did not end"
    kill -KILL "$script" || true
  fi
  status=0
  wait "$script" || status=$?
  [ "$status" -eq "$expected" ] || fail "$how: status $status, not $expected"
  # shellcheck disable=SC2086  # a list of numbers
  within 15 none_running "$script" $started ||
    fail "$how: still running: $(ps -o pid=,args= -g "$script" | tr '\n' ' ')"
  [ ! -e "$dir" ] || fail "$how: the script's folder is still there: $(find "$dir" | tr '\n' ' ')"
  echo "ok: ended by $how with status $status; nothing it started runs, its folder is gone"
done

# Missing tools: each is named, with the groups that install it, and the status is the caller's.
status=0
message=$(check_name=probe bash -c "source '$here/private_desktop.sh'
  require_tools bash no-such-tool /no/such/program; stop_if_tools_missing 77 'gui extra'" 2>&1) ||
  status=$?
[ "$status" -eq 77 ] || fail "missing tools: status $status, not 77"
expected="probe: not run, missing: no-such-tool /no/such/program"
expected+=" (scripts/setup-deps.sh gui extra installs them)"
[ "$message" = "$expected" ] || fail "missing tools: the message is: $message"
status=0
message=$(bash -c "source '$here/private_desktop.sh'; require_tools bash /bin/sh
  stop_if_tools_missing 77 gui; echo went on" 2>&1) || status=$?
{ [ "$status" -eq 0 ] && [ "$message" = "went on" ]; } ||
  fail "nothing missing: status $status, output: $message"
echo "ok: missing tools are named with the groups that install them; with none missing it goes on"

# give_up: the message after the check's name, then each log that has anything in it.
printf 'the log line\n' >"$work/some.log"
: >"$work/empty.log"
status=0
message=$(check_name=probe bash -c "source '$here/private_desktop.sh'
  give_up 3 'it broke' '$work/empty.log' '$work/some.log' '$work/no.log'; echo went on" 2>&1) ||
  status=$?
{ [ "$status" -eq 3 ] && [ "$message" = $'probe: it broke\nthe log line' ]; } ||
  fail "give_up: status $status, output: $message"
echo "ok: give_up says what broke after the check's name, shows the log, ends with its status"

# within: gives up once its time is up, and returns as soon as the condition holds.
start=$SECONDS
! within 1 false || fail "within succeeded on false"
[ $((SECONDS - start)) -le 3 ] || fail "within 1 took $((SECONDS - start)) s"
(sleep 0.5 && : >"$work/later") &
track_process $!
within 5 test -e "$work/later" || fail "within missed a file made after half a second"
echo "ok: within waits for a condition and gives up when its time is up"

# settled_picture, with the screen's pictures given in turn by a stand-in for import and no waits:
# SEQUENCE of pictures (a and b differ, blank is of one colour), the BEFORE picture or "", and the
# picture it must take, or "none" when it must give up.
failures_before=$failures
convert -size 8x4 xc:white -fill black -draw 'point 1,1' "$work/a.png"
convert -size 8x4 xc:white -fill black -draw 'point 6,2' "$work/b.png"
convert -size 8x4 xc:gray "$work/blank.png"
settles() {
  local sequence=$1 before=$2 expected=$3 taken status=0
  mkdir -p "$work/settle"
  rm -f "$work/settle.png"
  taken=$(bash -c "source '$here/private_desktop.sh'
    shown=($sequence) turn=0
    sleep() { :; }
    import() { cp \"$work/\${shown[turn % \${#shown[@]}]}.png\" \"\${!#}\"; turn=\$((turn + 1)); }
    settled_picture '$work/settle' 8x4+0+0 '$work/settle.png' ${before:+'$work/$before.png'} ||
      exit 1
    echo \$turn") || status=$?
  if [ "$expected" = none ]; then
    [ "$status" -eq 1 ] || fail "settled_picture took a picture of '$sequence' after $taken"
  elif [ "$status" -ne 0 ]; then
    fail "settled_picture took no picture of '$sequence'"
  else
    cmp -s <(convert "$work/settle.png" RGB:-) <(convert "$work/$expected.png" RGB:-) ||
      fail "settled_picture took the wrong picture of '$sequence'"
  fi
}
settles "a a" "" a             # still at once
settles "a b" "" a             # a cursor blinking: each picture is the one before the last
settles "blank blank a a" "" a # mapped, painted only later
settles "blank" "" none        # never painted
settles "a a a b b" a b        # the window answers a key only after a while
settles "a" a none             # it never does
settles "a b blank a b" "" a   # a blank between does not count as the one before the last
[ "$failures" -ne "$failures_before" ] ||
  echo "ok: settled_picture takes a still or blinking window once painted and changed, never blank"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
