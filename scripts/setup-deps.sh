#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Quorvel needs that are missing. Usage: setup-deps.sh [group...]
#   build  compiler, CMake, Ninja, GoogleTest, Qt 6 Widgets (always included)
#   gui    Xvfb, fonts and tools for screenshots, start-up measurements, themes and the menu
#          files; D-Bus, AT-SPI and its Python bindings for the accessibility bus check; a
#          window manager (openbox) for the window's place on a desktop; weston, sway, GNOME's
#          compositor (mutter) and Qt's Wayland plugin for the check on Wayland; Orca,
#          speech-dispatcher and espeak-ng for the screen-reader walk
#   extra  clang with libFuzzer, clang-tidy, mingw-w64 (64 and 32 bits), GoogleTest's sources, Wine,
#          Google Benchmark, dpkg-dev (the full test run)
#   dev    shellcheck, for the shell scripts of the checks and the build
#   windows  what building Qt for Windows from Debian's qt6-base source needs: the source entries
#          of the system's suites, Qt's host tools, mingw-w64, Wine, zip
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev qt6-base-dev libgl-dev
          fonts-liberation)
packages+=(acl)  # setfacl and getfacl, for the tests of files shared through an ACL
packages+=(libwayland-dev wayland-protocols)  # the program asks a Wayland compositor who draws title bars
for group in "$@"; do
  case $group in
    build) ;;
    gui) packages+=(xvfb xdotool x11-utils imagemagick xauth desktop-file-utils appstream qt6ct openbox
                    fonts-dejavu-core dbus at-spi2-core python3-gi gir1.2-atspi-2.0
                    weston sway mutter qt6-wayland orca speech-dispatcher espeak-ng dbus-x11) ;;
    extra) packages+=(clang libclang-rt-dev clang-tidy g++-mingw-w64-x86-64-posix libbenchmark-dev
                      util-linux dpkg-dev googletest gcc-mingw-w64-i686-posix wine wine64
                      locales libc-l10n) ;;
    dev) packages+=(shellcheck) ;;
    windows) packages+=(qt6-base-dev-tools qt6-base-private-dev g++-mingw-w64-x86-64-posix
                        dpkg-dev perl xz-utils zip unzip wine wine64 binutils-mingw-w64-x86-64)
             windows_sources=1 ;;
    *) echo "setup-deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

# Debian's own qt6-base source (apt-get source) needs deb-src entries for the suites in use.
sources_file=/etc/apt/sources.list.d/quorvel-deb-src.sources
if [ "${windows_sources:-0}" = 1 ] && ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list \
       /etc/apt/sources.list.d/; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Building Qt for Windows needs deb-src entries. As root, add to $sources_file the" >&2
    echo "Types: deb stanzas of /etc/apt/sources.list.d/debian.sources with Types: deb-src" >&2
    exit 1
  fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/p; /^\(URIs\|Suites\|Components\|Signed-By\):/p; /^$/p' \
        /etc/apt/sources.list.d/debian.sources >"$sources_file.new"
    mv "$sources_file.new" "$sources_file"
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"${sources_file%.sources}.list"
  fi
  apt-get -o DPkg::Lock::Timeout=900 update -qq
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
# Another install may hold the package lock for a while (a second checkout's test run): wait for it.
wait_lock=(-o DPkg::Lock::Timeout=900)
if [ "$(id -u)" -eq 0 ]; then
  apt-get "${wait_lock[@]}" update -qq && DEBIAN_FRONTEND=noninteractive $line "${wait_lock[@]}"
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  # Without a cached login, sudo asks for the password on the terminal.
  sudo apt-get "${wait_lock[@]}" update -qq && sudo DEBIAN_FRONTEND=noninteractive $line "${wait_lock[@]}"
else
  echo "Quorvel needs packages that are not installed. Run as root:" >&2
  echo "  $line" >&2
  exit 1
fi
