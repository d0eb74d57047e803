#!/usr/bin/env bash
# Builds Quorvel and starts it on a demo game directory (demo/ in the checkout).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target quorvel
demo=$root/demo
mkdir -p "$demo/kraze/bots" "$demo/cnbot/botdef"
cd "$demo"
exec "$root/build/quorvel"
