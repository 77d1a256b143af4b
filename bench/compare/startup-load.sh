#!/usr/bin/env bash
# The start-up load of the forty built-in papers and a 500-preset store
# (bench/tools StartupLoad) on 8 and on 2 cores (taskset), against `cat` of
# the same files on the same cores. Prints each time and the ratio; the goal
# is a ratio within 3.
#   bench/compare/startup-load.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
cmake --build "$build" --target tools_bench -j "${TAMBORELLE_JOBS:-2}" >/dev/null
bench="$build/bench/tools/tools_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TAMBORELLE_DATA_DIR=$work/data TAMBORELLE_BENCH_DIR=$work

ours_ms() {
  taskset -c "$1" "$bench" --benchmark_filter='^StartupLoad/' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"/ { print $3 }'
}

# The same files: the papers, the tips and the store the bench writes.
files=("$root"/assets/cannedpapers/* "$root"/assets/cannedimagetips/*)
cat_ms() {
  local store=$work/startup-bench/Brushes.azb
  local best=
  for _ in 1 2 3 4 5; do
    local start end us
    start=$(date +%s%N)
    taskset -c "$1" cat "${files[@]}" "$store" >/dev/null
    end=$(date +%s%N)
    us=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.2f", us / 1000 }'
}

printf '%-8s %14s %10s %8s\n' cores "ours (ms)" "cat (ms)" ratio
for cores in 0-7 0-1; do
  ours=$(ours_ms "$cores")
  cat=$(cat_ms "$cores")
  awk -v c="$cores" -v o="$ours" -v k="$cat" 'BEGIN { printf "%-8s %14.2f %10.2f %8.2f\n", c, o, k, o / k }'
done
