#!/usr/bin/env bash
# Runs the file benchmarks and prints, for each one, the time ratio per 10x of input: 10 means
# linear growth, 100 quadratic. Usage: growth.sh <bench_files binary> [benchmark args...]
set -euo pipefail
bench=${1:?usage: growth.sh <bench_files binary> [args...]}
shift
"$bench" --benchmark_format=csv "$@" 2>/dev/null | awk -F, '
  /^"?[A-Za-z]+\/[0-9]+/ {
    gsub(/"/, "", $1)
    split($1, part, "/")
    name = part[1]; size = part[2]; t = $3; unit = $5
    if (name == last) {
      printf "%-14s %9s -> %-9s %12.3f %s -> %12.3f %s   x%.1f per 10x\n", name, lastsize, size, lasttime, unit, t, unit, t / lasttime
    }
    last = name; lastsize = size; lasttime = t
  }'
