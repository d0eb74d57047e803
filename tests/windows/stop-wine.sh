#!/bin/sh
# Stops the wineserver of one Wine prefix and removes the folder it kept in /tmp.
#   stop-wine.sh PREFIX
set -eu
prefix=$1
[ -d "$prefix" ] || exit 0
if [ -x /usr/lib/wine/wineserver64 ]; then
  server=/usr/lib/wine/wineserver64
else
  server=$(command -v wineserver64 || command -v wineserver)
fi
WINEPREFIX=$prefix "$server" -k 2>/dev/null || true
WINEPREFIX=$prefix "$server" -w 2>/dev/null || true
# Wine names the folder by the prefix's device and inode, both in hex: /tmp/.wine-UID/server-...,
# or with Debian's Wine /tmp/wine-XXXXXX/server-... The parent goes too once it is empty.
name=$(printf 'server-%x-%x' "0x$(stat -c %D "$prefix")" "$(stat -c %i "$prefix")")
for parent in "/tmp/.wine-$(id -u)" /tmp/wine-*; do
  [ -d "$parent/$name" ] || continue
  rm -rf "${parent:?}/$name"
  rmdir "$parent" 2>/dev/null || true
done
