#!/usr/bin/env bash
# Builds Quorvel with warnings as errors and runs every test headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh" build gui extra
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

step() { printf '\n== %s\n' "$*"; }

step "main build and tests"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

step "build and tests without Qt"
cmake -S "$root" -B "$root/build-noqt" -G Ninja -DQUORVEL_WITH_QT=OFF -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$root/build-noqt" -j "$jobs"
ctest --test-dir "$root/build-noqt" --output-on-failure -j "$jobs"
