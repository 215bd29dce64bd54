#!/bin/bash
# Runs benchmark programs under 16 placements of the machine stack (address randomisation
# off, the environment padded to move the stack), the programs taking turns at each
# placement, and prints per program and benchmark the smallest, middle and largest of the best
# time at each placement. Timings of a few tens of nanoseconds change by a third with where
# the stack lands relative to the data (stores to the stack can hold up loads whose addresses
# agree in their low 12 bits), and this machine's speed drifts by as much within minutes, so
# only programs measured in turns compare.
#
#   bench/layouts.sh FILTER ROUNDS PROGRAM...
#   bench/layouts.sh 'AddMultiply|UpperTrim|Iif' 2 old/bench/bench_expr build/bench/bench_expr
set -euo pipefail
filter=$1
rounds=$2
shift 2
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
for ((round = 0; round < rounds; round++)); do
  for pad in 0 24 56 120 184 248 312 440 568 696 824 1080 1592 2104 2616 3128; do
    for program in "$@"; do
      BENCH_STACK_PAD=$(head -c "$pad" /dev/zero | tr '\0' x) setarch "$(uname -m)" -R \
        "$program" --benchmark_filter="$filter" --benchmark_min_time=0.05 2>/dev/null |
        awk -v program="$program" -v pad="$pad" '/^BM_/ {print program, pad, $1, $2, $3}' >>"$raw"
    done
  done
done
awk '{key = $1 " " $2 " " $3; if (!(key in best) || $4 < best[key]) {best[key] = $4; unit[$3] = $5}}
     END {for (key in best) {split(key, k, " "); print k[1], k[3], best[key], unit[k[3]]}}' "$raw" |
  sort -k1,1 -k2,2 -k3,3n |
  awk '{key = $1 " " $2; times[key] = times[key] " " $3; unit[key] = $4}
       END {for (key in times) {n = split(substr(times[key], 2), t, " "); split(key, k, " ");
            printf "%-40s %-22s min %7.1f  median %7.1f  max %7.1f %s\n", k[1], k[2], t[1],
                   t[int((n + 1) / 2)], t[n], unit[key]}}' |
  sort
