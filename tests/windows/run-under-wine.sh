#!/bin/sh
# Runs one Windows program under Wine for ctest: the program and its arguments as given, in the
# prefix WINEPREFIX names (the build sets one inside the build directory, never the user's home).
# The prefix is made on first use without Wine's first-run dialogs; one wineserver stays up a
# while after each program, so a run of many programs starts it once.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the prefix for the tests}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# The wineserver keeps its socket folder below TMPDIR (Debian's Wine makes a wine-XXXXXX there
# and leaves it): one inside the prefix keeps it with the prefix, out of /tmp. Every program of
# the prefix must use the same one, or it would not find the server.
export TMPDIR="$WINEPREFIX/tmp"
# Wine's menu builder would write menu entries and MIME types into the user's home folder.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"

# Debian's wine front end looks for the 32-bit half first; the tests are 64-bit programs.
if [ -n "${WINE:-}" ]; then
  wine=$WINE
elif [ -x /usr/lib/wine/wine64 ]; then
  wine=/usr/lib/wine/wine64
else
  wine=$(command -v wine64 || command -v wine)
fi
server=$(dirname "$(command -v "$wine")")/wineserver
[ -x "$server" ] || server=$(command -v wineserver64 || command -v wineserver)

mkdir -p "$WINEPREFIX" "$TMPDIR"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Several tests may start at once; one of them makes the prefix.
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&-
      "$server" -w 9>&-
    fi
  ) 9>"$WINEPREFIX/.made-by-tests.lock"
fi
# The wineserver and Wine's service programs it starts must not hold ctest's output pipe open
# (ctest waits for its end): start them here, detached from our output, under the same lock.
(
  flock 9
  if "$server" -p60 </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$WINEPREFIX/.made-by-tests.lock"
exec "$wine" "$@"
