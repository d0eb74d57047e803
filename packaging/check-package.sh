#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks it, then builds the Debian package and
# runs the program unpacked from it. Usage: check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

echo "-- cmake --install into a temporary prefix:"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . -type f | sort)
desktop-file-validate "$work"/prefix/share/applications/*.desktop
appstreamcli validate --no-net --no-color "$work"/prefix/share/metainfo/*.metainfo.xml
for size in 32 256; do
  identify -format "%wx%h\n" "$work/prefix/share/icons/hicolor/${size}x${size}/apps/quorvel.png" |
    grep -qx "${size}x${size}" || { echo "icon ${size}x${size} has the wrong size" >&2; exit 1; }
done

echo "-- Debian package:"
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/deb/*.deb)
dpkg-deb -f "$deb" Package Version Depends
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}'
dpkg-deb -x "$deb" "$work/root"
shown=$("$work/root/usr/bin/quorvel" --version)
echo "unpacked usr/bin/quorvel --version: $shown"
[ "$shown" = "Quorvel $version" ] || { echo "expected Quorvel $version" >&2; exit 1; }
