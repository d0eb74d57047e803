#!/bin/sh
# Stops the wineserver of one Wine prefix and removes the folder it kept in /tmp
# (/tmp/.wine-UID/server-DEV-INODE, named after the prefix's device and inode), and
# /tmp/.wine-UID itself when no other prefix's server has a folder there.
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
# Wine names the folder by the prefix's device and inode, both in hex, always below /tmp.
folder=/tmp/.wine-$(id -u)/$(printf 'server-%x-%x' "0x$(stat -c %D "$prefix")" "$(stat -c %i "$prefix")")
rm -rf "$folder"
rmdir "/tmp/.wine-$(id -u)" 2>/dev/null || true
