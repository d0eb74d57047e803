#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Quorvel needs that are missing. Usage: setup-deps.sh [group...]
#   build  compiler, CMake, Ninja, GoogleTest, Qt 6 Widgets (always included)
#   gui    Xvfb, fonts and tools for screenshots, start-up measurements, themes and the menu
#          files; D-Bus, AT-SPI and its Python bindings for the accessibility bus check; Orca,
#          speech-dispatcher and espeak-ng for the screen-reader walk
#   extra  clang with libFuzzer, clang-tidy, mingw-w64 (64 and 32 bits), GoogleTest's sources, Wine,
#          Google Benchmark, dpkg-dev (the full test run)
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev qt6-base-dev libgl-dev
          fonts-liberation)
for group in "$@"; do
  case $group in
    build) ;;
    gui) packages+=(xvfb xdotool x11-utils imagemagick xauth desktop-file-utils appstream qt6ct
                    fonts-dejavu-core dbus at-spi2-core python3-gi gir1.2-atspi-2.0
                    orca speech-dispatcher espeak-ng dbus-x11) ;;
    extra) packages+=(clang libclang-rt-dev clang-tidy g++-mingw-w64-x86-64-posix libbenchmark-dev
                      util-linux dpkg-dev googletest gcc-mingw-w64-i686-posix wine wine64) ;;
    *) echo "setup-deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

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
