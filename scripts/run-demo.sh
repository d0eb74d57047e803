#!/usr/bin/env bash
# Builds Quorvel and starts it on a demo game directory (demo/ in the checkout).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target quorvel
demo=$root/demo
mkdir -p "$demo/kraze/bots" "$demo/cnbot/botdef"
# A few bot files to try the Bots page on, with the CR LF line ends of the game's text files. A
# file already there is the user's and stays as it is.
(cd "$root/scripts/demo-game" && find . -type f) | while read -r file; do
  [ -e "$demo/$file" ] || sed 's/$/\r/' "$root/scripts/demo-game/$file" >"$demo/$file"
done
cd "$demo"
# Named, as it holds none of the game's own files: started in it alone, Quorvel would ask for one.
exec "$root/build/quorvel" "$demo"
