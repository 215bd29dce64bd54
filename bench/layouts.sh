#!/bin/bash
# Runs a benchmark program under 16 placements of the machine stack (address randomisation
# off, the environment padded to move the stack) and prints, per benchmark, the smallest,
# middle and largest of the best time at each placement. Timings of a few tens of
# nanoseconds change by a third with where the stack lands relative to the data (stores to
# the stack can hold up loads whose addresses agree in their low 12 bits), so one run alone
# says little.
#
#   bench/layouts.sh build/bench/bench_expr 'AddMultiply|UpperTrim|Iif' [rounds]
set -euo pipefail
program=$1
filter=${2:-.}
rounds=${3:-2}
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
for ((round = 0; round < rounds; round++)); do
  for pad in 0 24 56 120 184 248 312 440 568 696 824 1080 1592 2104 2616 3128; do
    BENCH_STACK_PAD=$(head -c "$pad" /dev/zero | tr '\0' x) setarch "$(uname -m)" -R \
      "$program" --benchmark_filter="$filter" --benchmark_min_time=0.05 2>/dev/null |
      awk -v pad="$pad" '/^BM_/ {print pad, $1, $2, $3}' >>"$raw"
  done
done
awk '{key = $1 " " $2; if (!(key in best) || $3 < best[key]) {best[key] = $3; unit[$2] = $4}}
     END {for (key in best) {split(key, k, " "); print k[2], best[key], unit[k[2]]}}' "$raw" |
  sort -k1,1 -k2,2n |
  awk '{times[$1] = times[$1] " " $2; unit[$1] = $3}
       END {for (name in times) {n = split(substr(times[name], 2), t, " ");
            printf "%-28s min %8.1f  median %8.1f  max %8.1f %s\n", name, t[1], t[int((n + 1) / 2)], t[n], unit[name]}}' |
  sort
