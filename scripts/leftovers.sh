#!/usr/bin/env bash
# What a test run left behind outside its build folders.
#   leftovers.sh snapshot FILE             before the run: what is there already
#   leftovers.sh check FILE TMPDIR FOLDER  after it: lists every leftover and fails when any
# TMPDIR is the run's private temporary folder: it must be empty again. FOLDER is the build
# folders' common prefix (FOLDER, FOLDER-asan, ...). Outside them the check looks at /tmp and at
# the home folder's places that programs write to (D-Bus addresses, state, caches, menus, Wine's
# default prefix): what is new or changed there since the snapshot is a leftover, except the
# caches the project keeps on purpose (${XDG_CACHE_HOME:-~/.cache}/quorvel). Other runs on the
# same machine may add to /tmp meanwhile, so of /tmp only what this run can have made counts: the
# demo game directory and Wine server folders of a prefix inside the build folders; of the Wine
# log, only starts in a game directory inside the build folders; of D-Bus's address files, those
# whose bus is not still running for someone else.
set -euo pipefail
cache=${XDG_CACHE_HOME:-$HOME/.cache}
wine_log=${XDG_STATE_HOME:-$HOME/.local/state}/quorvel/wine.log
home_places=("$HOME/.dbus" "${XDG_STATE_HOME:-$HOME/.local/state}" "$cache"
             "$HOME/.local/share/applications" "$HOME/.local/share/mime"
             "$HOME/.local/share/desktop-directories" "$HOME/.config/menus" "$HOME/.wine")

# Other runs on the machine may append to the user's Wine log meanwhile; each start's header
# names its game directory, and this run's all lie in its build folders.
wine_log_lines() { if [ -f "$wine_log" ]; then wc -l <"$wine_log"; else echo 0; fi; }

# One line per entry: a file's path, size and modification time, a folder's path (its time
# changes with what is added inside, which shows by itself); the project's cache left out.
describe_home() {
  local place
  for place in "${home_places[@]}"; do
    [ -e "$place" ] || continue
    find "$place" -maxdepth 4 -path "$cache/quorvel" -prune -o \
      \( -type d -printf '%p folder\n' \) -o -printf '%p %s %T@\n' 2>/dev/null || true
  done | sort
}

describe_tmp() {
  # A folder that is not there (no .wine-UID) is no error.
  find /tmp /tmp/.wine-"$(id -u)" -mindepth 1 -maxdepth 1 -printf '%p\n' 2>/dev/null | sort || true
}

case ${1:-} in
  snapshot)
    [ $# -eq 2 ] || { echo "usage: leftovers.sh snapshot FILE" >&2; exit 2; }
    { describe_tmp | sed 's/^/tmp /'; describe_home | sed 's/^/home /'
      echo "wine-log-lines $(wine_log_lines)"; } >"$2"
    ;;
  check)
    [ $# -eq 4 ] || { echo "usage: leftovers.sh check FILE TMPDIR FOLDER" >&2; exit 2; }
    snapshot=$2 private=$3 folder=$4
    found=()
    while IFS= read -r entry; do found+=("$entry (in the run's TMPDIR)"); done < <(
      find "$private" -mindepth 1 -maxdepth 3 2>/dev/null | sort || true)
    # Wine names its server folder server-<device>-<inode> after the prefix's folder.
    ours_by_inode() {
      local name=$1 inode
      inode=$((16#${name##*-}))
      [ -n "$(find "$folder" "$folder"-* -maxdepth 3 -type d -inum "$inode" -print -quit \
              2>/dev/null)" ]
    }
    while IFS= read -r entry; do
      grep -qxF "tmp $entry" "$snapshot" && continue
      case ${entry##*/} in
        qdemo) found+=("$entry") ;;
        wine-*|server-*)
          for server in "$entry" "$entry"/server-*; do
            [ -e "$server" ] && [[ ${server##*/} == server-* ]] && ours_by_inode "${server##*/}" &&
              found+=("$server (a Wine server folder of a prefix in the build folders)")
          done ;;
      esac
    done < <(describe_tmp)
    log_before=$(sed -n 's/^wine-log-lines //p' "$snapshot")
    ours=$(tail -n +"$((${log_before:-0} + 1))" "$wine_log" 2>/dev/null | grep -cF "$folder" || true)
    [ "${ours:-0}" -eq 0 ] || found+=("$wine_log ($ours starts of this run appended)")
    # A bus D-Bus started for a display names its daemon in the address file; while that daemon
    # runs, its environment tells whose it is (every program of this run has TMPDIR in FOLDER).
    someone_elses_bus() {
      local pid
      pid=$(sed -n 's/^DBUS_SESSION_BUS_PID=//p' "$1" 2>/dev/null)
      [ -n "$pid" ] && [ -r "/proc/$pid/environ" ] &&
        ! tr '\0' '\n' <"/proc/$pid/environ" | grep -qF "$folder"
    }
    # The folders that hold the project's cache (~/.cache itself on a new machine) are made for
    # it: what else the run put there shows by its own entries.
    holds_project_cache() {
      [ -d "$cache/quorvel" ] && [[ $cache/quorvel == "$1"/* ]]
    }
    while IFS= read -r entry; do
      grep -qxF "home $entry" "$snapshot" && continue
      [ "${entry% * *}" = "$wine_log" ] && continue
      case $entry in
        *" folder") holds_project_cache "${entry% folder}" && continue ;;
      esac
      case ${entry% * *} in
        "$HOME"/.dbus/session-bus/*) someone_elses_bus "${entry% * *}" && continue ;;
      esac
      case $entry in
        *" folder") found+=("${entry% folder} (new folder)") ;;
        *) found+=("${entry% * *} (new or changed)") ;;
      esac
    done < <(describe_home)
    if [ ${#found[@]} -gt 0 ]; then
      echo "The run left these behind outside its build folders:"
      printf '  %s\n' "${found[@]}"
      exit 1
    fi
    echo "Nothing left behind outside the build folders."
    ;;
  *) echo "usage: leftovers.sh snapshot FILE | check FILE TMPDIR FOLDER" >&2; exit 2 ;;
esac
