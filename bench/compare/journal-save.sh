#!/usr/bin/env bash
# Saving a 25-page journal (3 layers of 4096 x 3072 RGBA8 a page, every page
# dirty; bench/journal SaveDirtyJournal) against cp + sync of the same files
# into the same folder, on the same disk. Prints both times and the ratio ours
# / (cp + sync); the goal is a ratio within 1.3.
#   bench/compare/journal-save.sh [build-dir]   (default build/release)
#   TAMBORELLE_BENCH_PAGES=n for fewer pages on a small machine.
#   TAMBORELLE_BENCH_BINARY=path times that journal_bench instead (an older
#   build, to alternate old and new in one session).
set -euo pipefail
. "$(dirname "$0")/journal-bench-setup.sh"
journal_bench_setup journal-save "${1:-}"

ours=$("$binary" --benchmark_filter='^BM_SaveDirtyJournal' \
  --benchmark_format=csv 2>/dev/null | awk -F, '/SaveDirtyJournal/ { print $3 }')
files=$(find "$work/journal-bench" -maxdepth 1 -type f ! -name 'temp*' | wc -l)
bytes=$(du -sb "$work/journal-bench" | cut -f1)

best=
for _ in 1 2 3; do
  rm -rf "$work/copy"
  sync
  start=$(date +%s%N)
  cp -r "$work/journal-bench" "$work/copy"
  sync
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
printf '%d files, %d MB\n' "$files" $(( bytes / 1000000 ))
printf '%14s %14s %8s\n' "ours (ms)" "cp+sync (ms)" ratio
awk -v o="$ours" -v k="$best" 'BEGIN { printf "%14.0f %14.0f %8.2f\n", o, k, o / k }'
