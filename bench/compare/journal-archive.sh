#!/usr/bin/env bash
# Exporting a 25-page journal (3 layers of 4096 x 3072 RGBA8 a page; bench/journal
# ExportArchive) to an archive and importing that archive (ImportArchive),
# against `tar -cf` of the journal's saved files and `tar -xf` of that tar on
# the same disk, each followed by sync as our export and import sync their
# files. Prints the times and ratios ours / tar; the goal is within 1.5. Then,
# in a process of its own, the peak memory of an export of the journal read
# back from disk and of an import, over what the process held before
# (BM_*ArchivePeakMemory); the goal is about one page (201 MB).
# Needs about 6 times the journal's size free on the build's disk.
#   bench/compare/journal-archive.sh [build-dir]   (default build/release)
#   TAMBORELLE_BENCH_PAGES=n for fewer pages on a small machine;
#   TAMBORELLE_BENCH_BINARY=path times another build's journal_bench.
set -euo pipefail
. "$(dirname "$0")/journal-bench-setup.sh"
journal_bench_setup journal-archive "${1:-}"

csv=$("$binary" --benchmark_filter='^BM_(Export|Import)Archive/' \
  --benchmark_format=csv 2>/dev/null)
export_ms=$(awk -F, '/ExportArchive/ { print $3 }' <<<"$csv")
import_ms=$(awk -F, '/ImportArchive/ { print $3 }' <<<"$csv")
source=$work/archive-bench/source
files=$(find "$source" -maxdepth 1 -type f | wc -l)
bytes=$(du -sb "$source" | cut -f1)

best_of() {  # best of three runs of "$@" followed by sync, in ms
  local best=
  for _ in 1 2 3; do
    rm -rf "$work/out" "$work/bench.tar"
    mkdir -p "$work/out"
    [ "$1" = extract ] && { tar -cf "$work/bench.tar" -C "$source" .; }
    sync
    local start end ms
    start=$(date +%s%N)
    if [ "$1" = create ]; then
      tar -cf "$work/bench.tar" -C "$source" .
    else
      tar -xf "$work/bench.tar" -C "$work/out"
    fi
    sync
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}
tar_c=$(best_of create)
tar_x=$(best_of extract)
printf '%d files, %d MB\n' "$files" $(( bytes / 1000000 ))
printf '%-8s %12s %12s %8s\n' "" "ours (ms)" "tar (ms)" ratio
awk -v o="$export_ms" -v k="$tar_c" 'BEGIN { printf "%-8s %12.0f %12.0f %8.2f\n", "export", o, k, o / k }'
awk -v o="$import_ms" -v k="$tar_x" 'BEGIN { printf "%-8s %12.0f %12.0f %8.2f\n", "import", o, k, o / k }'

rm -rf "$work/archive-bench" "$work/out" "$work/bench.tar"
memory=$("$binary" --benchmark_filter='ArchivePeakMemory' --benchmark_format=csv 2>/dev/null)
python3 -c '
import csv, sys
rows = list(csv.DictReader(sys.stdin))
print("%-8s %16s %16s" % ("", "peak over (MB)", "held before (MB)"))
for row in rows:
    what = "export" if "Export" in row["name"] else "import"
    print("%-8s %16.0f %16.0f" % (what, float(row["peak_over_MB"]), float(row["rss_before_MB"])))
' <<<"$(sed -n '/^name,/,$p' <<<"$memory")"
