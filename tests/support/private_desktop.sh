# shellcheck shell=bash
# A desktop of the checks' own, sourced by the shell checks that start Quorvel on a screen: a
# private X display, a private D-Bus session bus, the accessibility bus on it, waits with a time
# limit, the processes to stop again on the way out, and the tools the run needs. Nothing of it
# touches the caller's own desktop, and everything it starts is stopped again by the exit trap.
#
#   check_name=my_check   # the first word of its messages; the script's file name if unset
#   source "$root/tests/support/private_desktop.sh"
#   require_tools Xvfb dbus-daemon
#   stop_if_tools_missing 77 gui
#   stop_on_exit cleanup  # a function that calls stop_tracked_processes and removes the files
#   start_x_display "$work" || give_up 2 "Xvfb did not start" "$work/xvfb.log"
#
# The functions that start something write its output to a log in the folder they are given and
# return 1 when it does not come up in time; what that means for the check is the caller's word.

check_name=${check_name:-${0##*/}}
# What require_tools found missing, in the words of the message.
missing_tools=()
# The processes stop_tracked_processes ends.
tracked_pids=()
accessibility_launcher=/usr/libexec/at-spi-bus-launcher
# The screen every picture of the docs was taken on; a check may change it before the start.
x_display_options=(-screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset)

# give_up STATUS MESSAGE [FILE...]: prints MESSAGE after the check's name and then the FILEs that
# are not empty, all to stderr, and exits with STATUS.
give_up() {
  local status=$1 message=$2 file
  shift 2
  echo "$check_name: $message" >&2
  for file in "$@"; do
    [ ! -s "$file" ] || cat "$file" >&2
  done
  exit "$status"
}

# Notes each TOOL that is not there: a name is looked for on PATH, a path must be executable.
require_tools() {
  local tool
  for tool in "$@"; do
    case $tool in
      */*) [ -x "$tool" ] || missing_tools+=("$tool") ;;
      *) command -v "$tool" >/dev/null || missing_tools+=("$tool") ;;
    esac
  done
}

# Notes what the accessibility bus needs: its launcher comes with at-spi2-core.
require_accessibility_bus() {
  [ -x "$accessibility_launcher" ] || missing_tools+=("$accessibility_launcher (at-spi2-core)")
}

# stop_if_tools_missing STATUS GROUPS: when anything is missing, names it and the setup-deps
# GROUPS that install it and exits with STATUS.
stop_if_tools_missing() {
  local status=$1 groups=$2
  [ ${#missing_tools[@]} -gt 0 ] || return 0
  echo "$check_name: not run, missing: ${missing_tools[*]} (scripts/setup-deps.sh $groups" \
       "installs them)" >&2
  exit "$status"
}

# Runs FUNCTION when the script ends, also when it is told to stop: a signal ends it with the
# status the shell gives an untrapped one (128 + the signal's number), after FUNCTION has run.
stop_on_exit() {
  # shellcheck disable=SC2064  # the trap runs the function named now
  trap "$1" EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# Has PID stopped by stop_tracked_processes.
track_process() {
  tracked_pids+=("$1")
}

# Ends every tracked process and waits for each, so that none outlives the check; one that has
# ended already is no error.
stop_tracked_processes() {
  local pid
  for pid in "${tracked_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${tracked_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}

# within SECONDS COMMAND...: runs COMMAND every tenth of a second, quietly, until it succeeds;
# fails when it has not within SECONDS.
within() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Whether FILE has a first line with something on it.
has_first_line() {
  local line
  [ -s "$1" ] && IFS= read -r line <"$1" && [ -n "$line" ]
}

# Starts Xvfb on a display it finds free itself (a fixed display taken by another run on a shared
# machine would show that run's screen) and exports DISPLAY. Xvfb writes its number into
# DIR/display once it takes clients, its output goes to DIR/xvfb.log.
start_x_display() {
  local dir=$1
  Xvfb -displayfd 3 "${x_display_options[@]}" 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  track_process $!
  within 10 has_first_line "$dir/display" || return 1
  DISPLAY=:$(head -1 "$dir/display")
  export DISPLAY
}

# Starts a D-Bus session bus and exports its address: without one D-Bus would start a bus for the
# display on first use that outlives the check and notes its address under ~/.dbus. Its output
# goes to DIR/dbus.log.
start_session_bus() {
  local dir=$1
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/bus" >"$dir/dbus.log" 2>&1 &
  track_process $!
  within 4 has_first_line "$dir/bus" || return 1
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$dir/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

# Starts the accessibility bus for the session bus started before: the launcher owns org.a11y.Bus
# there and starts the bus itself, where the registry daemon is started on first use. Its output
# goes to DIR/at-spi.log.
start_accessibility_bus() {
  local dir=$1
  "$accessibility_launcher" --launch-immediately >"$dir/at-spi.log" 2>&1 &
  track_process $!
}

# Points D-Bus at a bus that is not there, for a check that needs none: without an address D-Bus
# would start a bus for the display that outlives the check and note it under ~/.dbus.
use_no_session_bus() {
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$1/no-bus
}

# Makes DIR the runtime folder (owner only, as the desktop's is), so that nothing lands in the
# caller's or in TMPDIR.
use_runtime_dir() {
  mkdir -m 700 "$1"
  export XDG_RUNTIME_DIR=$1
}

# settled_picture DIR GEOMETRY FILE [BEFORE]: takes the GEOMETRY (WIDTHxHEIGHT+X+Y) of the screen
# into FILE once painting has ended: once two pictures in a row agree, or a picture agrees with
# the one before the last, as a text cursor blinking in a field alternates between two pictures
# (at half a second each, which the time between pictures on a busy machine can match). Fails
# when forty tries a quarter of a second apart never agree. A picture in one colour is the bare
# screen of a window mapped but not yet painted, never a window's, and does not count; nor does
# one equal to the picture BEFORE, the screen before a key or click that a busy program has not
# answered yet. The pictures in between go to DIR.
settled_picture() {
  local dir=$1 geometry=$2 file=$3 before=${4:-} i
  local current=$dir/current.png pixels=$dir/current.rgb previous=$dir/previous.rgb
  local older=$dir/older.rgb earlier=$dir/before.rgb
  rm -f "$previous" "$older" "$earlier"
  [ -z "$before" ] || convert "$before" "RGB:$earlier"
  for ((i = 0; i < 40; i++)); do
    sleep 0.25
    import -window root -crop "$geometry" +repage "$current"
    convert "$current" "RGB:$pixels"
    # In one colour, the pixels read the same from the second pixel on as up to the last but one.
    if cmp -s <(tail -c +4 "$pixels") <(head -c -3 "$pixels") ||
      { [ -f "$earlier" ] && cmp -s "$earlier" "$pixels"; }; then
      rm -f "$previous" "$older"
      continue
    fi
    if { [ -f "$previous" ] && cmp -s "$previous" "$pixels"; } ||
      { [ -f "$older" ] && cmp -s "$older" "$pixels"; }; then
      mv "$current" "$file"
      rm -f "$pixels" "$previous" "$older" "$earlier"
      return 0
    fi
    [ ! -f "$previous" ] || mv "$previous" "$older"
    mv "$pixels" "$previous"
  done
  return 1
}

# ASAN_OPTIONS for a program of the sanitizer build that opens an X connection: libxkbcommon-x11
# hands strndup a keymap name that is bounded but not terminated, which is valid C but trips strict
# string checks inside the connection's set-up.
asan_options_for_x() {
  echo "${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
}
