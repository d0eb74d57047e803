#!/usr/bin/env bash
# Builds Qt for Windows (Core, Gui, Widgets, Test and the Windows platform plugin) from Debian's
# own qt6-base source with the mingw-w64 POSIX-threads compilers, once per machine, into
#   ${XDG_CACHE_HOME:-~/.cache}/quorvel/qt-<Debian version>-<target>/
# Debian's host Qt (the same version) provides moc, rcc, uic and the other build tools. A finished
# build is reused; another Qt version (a Debian update) builds anew and drops the older builds of
# the same target. Progress and times go to stderr; stdout gets the install prefix alone.
#
# Usage: build-qt-windows.sh [x86_64|i686]   QUORVEL_QT_JOBS sets the parallel jobs (default 8 or
# fewer processors). setup-deps.sh windows installs what it needs.
set -euo pipefail
arch=${1:-x86_64}
case $arch in
  x86_64 | i686) ;;
  *) echo "build-qt-windows.sh: unknown target '$arch' (x86_64 or i686)" >&2; exit 2 ;;
esac
target=$arch-w64-mingw32
jobs=${QUORVEL_QT_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
if [ -z "$version" ]; then
  echo "build-qt-windows.sh: Debian's Qt host tools are missing (scripts/setup-deps.sh windows)" >&2
  exit 1
fi
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quorvel
name=qt-$version-$target
dest=$cache/$name
if [ -f "$dest/.complete" ]; then
  echo "Qt for Windows $version ($target): reused $dest" >&2
  echo "$dest"
  exit 0
fi

say() { printf '[qt-windows %4d s] %s\n' "$SECONDS" "$*" >&2; }
mkdir -p "$cache"
work=$(mktemp -d "$cache/.build-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/build.log
fail() {
  echo "build-qt-windows.sh: $1 failed; the end of its log:" >&2
  tail -n 60 "$log" >&2
  exit 1
}

say "fetching Debian's qt6-base $version source"
# apt's download user cannot write here; the download is checked against the signed index all the same.
(cd "$work" && apt-get source --download-only "qt6-base=$version") >"$log" 2>&1 || fail "apt-get source"
(cd "$work" && dpkg-source -x --no-check qt6-base_"$version".dsc src) >>"$log" 2>&1 || fail "dpkg-source"

# Qt's own build needs no emulator, so it gets a toolchain of its own rather than the project's.
cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR $arch)
set(CMAKE_C_COMPILER $target-gcc-posix)
set(CMAKE_CXX_COMPILER $target-g++-posix)
set(CMAKE_RC_COMPILER $target-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$target)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
say "configuring ($target, $jobs jobs)"
start=$SECONDS
mkdir -p "$work/build"
# Only what the launcher and its tests use. Debian's source lacks wintab.h (no tablet events);
# the DirectWrite font database of the Windows platform plugin needs direct2d.
(cd "$work/build" && "$work/src/configure" -prefix "$dest" -release -shared \
    -nomake tests -nomake examples -qt-host-path /usr \
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent \
    -no-feature-xml -no-dbus -no-opengl -no-feature-vulkan -no-icu -no-feature-tabletevent \
    -direct2d -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR="$host_cmake") >>"$log" 2>&1 || fail "configure"
say "configured in $((SECONDS - start)) s; building"

start=$SECONDS
# The log keeps every line; the terminal gets a line per 10 % of the build steps.
set +e
cmake --build "$work/build" --parallel "$jobs" 2>&1 | tee -a "$log" |
  awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2), n, "/"); p = int(n[1] * 10 / n[2]);
         if (p > last) { last = p; printf "[qt-windows] %d0 %%\n", p > "/dev/stderr" } }'
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || fail "the build"
say "built in $((SECONDS - start)) s; installing"

rm -rf "$dest"
cmake --install "$work/build" >>"$log" 2>&1 || fail "install"
# Qt's DLLs want the compiler's runtime DLLs: beside them, as a program that uses them finds them.
for dll in $("$target-objdump" -p "$dest"/bin/*.dll "$dest"/plugins/*/*.dll |
             sed -n 's/^\tDLL Name: //p' | sort -u); do
  found=$("$target-g++-posix" -print-file-name="$dll")
  [ "$found" = "$dll" ] || cp "$found" "$dest/bin/"
done
for old in "$cache"/qt-*-"$target"; do
  [ "$old" = "$dest" ] || rm -rf "$old"
done
echo "$version" >"$dest/.complete"
say "Qt for Windows $version ($target) in $dest, $(du -sh "$dest" | cut -f1)"
echo "$dest"
