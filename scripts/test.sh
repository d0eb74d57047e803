#!/usr/bin/env bash
# Builds Quorvel with warnings as errors and runs every test headless, then the reliability
# steps: the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, a short run of
# every libFuzzer target on its seed corpus, the Windows cross-build of the non-Qt libraries with
# their tests run under Wine, and clang-tidy over src/. Last it lists what the run left behind
# outside its build folders, and fails when anything is (scripts/leftovers.sh).
#
# Build directories are "$QUORVEL_BUILD_PREFIX" plus -noqt, -asan, -fuzz, -mingw; the prefix
# defaults to <checkout>/build. QUORVEL_FUZZ_RUNS sets the runs per fuzz target (default 20000),
# QUORVEL_JOBS the parallel jobs (default: every processor), QUORVEL_ATSPI_STRICT=0 lets the
# accessibility bus check list its findings as warnings only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh" build gui extra
export QT_QPA_PLATFORM=offscreen
jobs=${QUORVEL_JOBS:-$(nproc)}
prefix=${QUORVEL_BUILD_PREFIX:-$root/build}
fuzz_runs=${QUORVEL_FUZZ_RUNS:-20000}
# The run's temporary files go to a folder of its own, which must be empty again at the end (the
# last step); world-writable as /tmp is, for the tests that run as another user.
rm -rf "$prefix/test-tmp"  # what an aborted run left there
mkdir -p "$prefix/test-tmp" && chmod 1777 "$prefix/test-tmp"
"$root/scripts/leftovers.sh" snapshot "$prefix/leftovers-before.txt"
export TMPDIR=$prefix/test-tmp
# No program of the run reaches the user's session bus or runtime folder: without a bus address
# D-Bus would autolaunch a bus and leave its files in ~/.dbus, and Qt would make a runtime folder
# in TMPDIR. The checks that need a bus start a private one and name it themselves.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$prefix/test-no-bus
rm -rf "$prefix/test-runtime" && mkdir -m 700 -p "$prefix/test-runtime"
export XDG_RUNTIME_DIR=$prefix/test-runtime

step() { printf '\n== %s\n' "$*"; }

step "main build and tests"
cmake -S "$root" -B "$prefix" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$prefix" -j "$jobs"
ctest --test-dir "$prefix" --output-on-failure -j "$jobs"

step "install into a temporary prefix, Debian package, the unpacked program"
"$root/packaging/check-package.sh" "$prefix"

step "screenshots under Xvfb: light and dark (qt6ct) windows pixel for pixel as in docs/"
"$root/scripts/screenshots.sh" --check "$prefix/quorvel" "$prefix/screenshots"
"$root/scripts/screenshots.sh" --dark --check "$prefix/quorvel" "$prefix/screenshots"

step "build and tests without Qt"
cmake -S "$root" -B "$prefix-noqt" -G Ninja -DQUORVEL_WITH_QT=OFF -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$prefix-noqt" -j "$jobs"
ctest --test-dir "$prefix-noqt" --output-on-failure -j "$jobs"

step "AddressSanitizer and UndefinedBehaviorSanitizer: whole suite, Qt offscreen included"
# Set before the build too: test discovery runs the test programs.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S "$root" -B "$prefix-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_WERROR=ON \
      -DQUORVEL_SANITIZE=ON >/dev/null
cmake --build "$prefix-asan" -j "$jobs"
ctest --test-dir "$prefix-asan" --output-on-failure -j "$jobs"

step "libFuzzer targets, $fuzz_runs runs each on the seed corpus"
cmake -S "$root" -B "$prefix-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_WERROR=ON \
      -DQUORVEL_SANITIZE=ON -DQUORVEL_FUZZ=ON -DQUORVEL_WITH_QT=OFF >/dev/null
cmake --build "$prefix-fuzz" -j "$jobs" --target quorvel_fuzz
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
pids=()
targets=()
for seeds in "$root"/tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  targets+=("$target")
  mkdir -p "$fuzz_work/$target"
  # New inputs go to the scratch directory first named; the committed seeds stay as they are.
  (cd "$fuzz_work" && "$prefix-fuzz/tests/fuzz/fuzz_$target" -runs="$fuzz_runs" -timeout=10 \
      "$fuzz_work/$target" "$seeds" >"$fuzz_work/$target.log" 2>&1) &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz_${targets[$i]}: $(grep -E '^Done' "$fuzz_work/${targets[$i]}.log")"
  else
    echo "fuzz_${targets[$i]} FAILED:"; tail -n 40 "$fuzz_work/${targets[$i]}.log"; failed=1
  fi
done
rm -rf "$fuzz_work"
[ "$failed" -eq 0 ]

step "Windows cross-build (mingw-w64) of the non-Qt libraries and tests, the tests run under Wine"
# The Wine prefix lives in the build directory (the toolchain's emulator makes it on first use).
windows_start=$SECONDS
cmake -S "$root" -B "$prefix-mingw" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DQUORVEL_WITH_QT=OFF -DQUORVEL_TESTS=ON -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$prefix-mingw" -j "$jobs"
# The resources went in: version information (UTF-16 strings) and a resource section.
strings -el -n 3 "$prefix-mingw/quorvel_link_check.exe" | grep -A1 -x ProductVersion |
  grep -x "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$prefix-mingw/CMakeCache.txt")" >/dev/null
x86_64-w64-mingw32-objdump -h "$prefix-mingw/quorvel_link_check.exe" | grep '\.rsrc' >/dev/null
ctest --test-dir "$prefix-mingw" --output-on-failure -j "$jobs"
echo "Windows step: $((SECONDS - windows_start)) s"

step "Windows program: Qt for Windows (built once into the cache), quorvel.exe and its suites under Wine, the zip"
windows_start=$SECONDS
"$root/scripts/setup-deps.sh" windows
qt_windows=$("$root/scripts/build-qt-windows.sh" x86_64)
"$qt_windows/bin/qt-cmake" -S "$root" -B "$prefix-windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$prefix-windows" -j "$jobs"
ctest --test-dir "$prefix-windows" --output-on-failure -j "$jobs" ||
  { "$root/tests/windows/stop-wine.sh" "$prefix-windows/wineprefix"; exit 1; }
(cd "$prefix-windows" && cpack -G ZIP >/dev/null)
"$root/packaging/windows/check-zip.sh" "$prefix-windows" "$prefix/quorvel"
echo "Windows program step: $((SECONDS - windows_start)) s"

step "clang-tidy over src/"
# The main build's compile database; its g++-only warning flags mean nothing to clang.
# Each file's command line and the compiler's "N warnings generated." count (warnings of system
# headers that clang-tidy then drops) say nothing; findings still show and fail the step.
# The count comes on stderr, the command line on stdout just before the file's findings.
run-clang-tidy -quiet -p "$prefix" -j "$jobs" -extra-arg=-Wno-unknown-warning-option "$root/src/" \
    2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2) |
  sed -E -e 's/^((\x1b\[[0-9;]*m)*)clang-tidy(-[0-9]+)? --use-color .*$/\1/' -e '/^$/d'

step "what the run left behind outside its build folders (nothing)"
"$root/scripts/leftovers.sh" check "$prefix/leftovers-before.txt" "$TMPDIR" "$prefix"
