#!/usr/bin/env bash
# Runs every fuzz target for a while, in parallel, and prints executions and corpus size.
# Usage: tests/fuzz/run.sh <fuzz build dir> [seconds per target, default 600]
# New inputs are kept in <build dir>/corpus/<target>; crashes land in <build dir>/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: run.sh <fuzz build dir> [seconds]}" && pwd)
seconds=${2:-600}
mkdir -p "$build/artifacts"
pids=()
targets=()
for seeds in "$root"/tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  targets+=("$target")
  mkdir -p "$build/corpus/$target"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "$seeds" \
      >"$build/fuzz_$target.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then status=clean; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz_$target.log")
  files=$(find "$build/corpus/$target" -type f | wc -l)
  printf '%-14s %s  %s executions in %s s, corpus %s files\n' "$target" "$status" "$runs" "$seconds" "$files"
  [ "$status" = clean ] || tail -n 30 "$build/fuzz_$target.log"
done
exit "$failed"
