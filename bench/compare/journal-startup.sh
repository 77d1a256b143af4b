#!/usr/bin/env bash
# The start-up load of 20 journals of 25 pages (bench/journal StartupLoadJournals,
# a fresh journal list until JournalsReady) against `cat` of every file in
# their folders (the metadata files; the covers are package images shared by
# every journal and read by the navigator later). Prints both and the ratio;
# the goal is within 2.
#   bench/compare/journal-startup.sh [build-dir]   (default build/release)
set -euo pipefail
. "$(dirname "$0")/journal-bench-setup.sh"
journal_bench_setup journal-startup "${1:-}"

ours=$("$binary" --benchmark_filter='^BM_StartupLoadJournals' \
  --benchmark_format=csv 2>/dev/null | awk -F, '/_median"/ { print $3 }')
mapfile -t files < <(find "$work/startup-bench/local/Journals" -type f | sort)
best=
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  cat "${files[@]}" >/dev/null
  end=$(date +%s%N)
  us=$(( (end - start) / 1000 ))
  if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
done
printf '%d files\n' "${#files[@]}"
printf '%14s %10s %8s\n' "ours (ms)" "cat (ms)" ratio
awk -v o="$ours" -v us="$best" 'BEGIN { printf "%14.2f %10.2f %8.2f\n", o, us / 1000, o / (us / 1000) }'
