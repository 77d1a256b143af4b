#!/usr/bin/env bash
# The save at the close on 4 cores (taskset; TAMBORELLE_BENCH_CORES): five
# journals (TAMBORELLE_BENCH_JOURNALS) of ten 2048 x 2048 layers a page, every
# other layer changed, saved as the close saves them (bench/journal
# BM_SaveAllJournalsAtTheClose), on the disk the build lives on. The close the
# figure is for has 25 pages a journal (about 21 GB of layers, 10 GB changed);
# TAMBORELLE_BENCH_PAGES (default 4 here) scales it to a machine that cannot
# hold that in memory, and the script prints the time scaled back linearly
# beside the measured one. The goal is the login manager's default delay, 5 s.
#   bench/compare/save-all.sh [build-dir]   (default build/release)
set -euo pipefail
. "$(dirname "$0")/journal-bench-setup.sh"
journal_bench_setup save-all "${1:-}"
pages=${TAMBORELLE_BENCH_PAGES:-4}
cores=${TAMBORELLE_BENCH_CORES:-2-5}
export TAMBORELLE_BENCH_PAGES=$pages
TAMBORELLE_BENCH_JOURNALS=${TAMBORELLE_BENCH_JOURNALS:-5} /usr/bin/time -f '%M' -o "$work/peak" \
  taskset -c "$cores" "$binary" --benchmark_filter='^BM_SaveAllJournalsAtTheClose' \
  --benchmark_counters_tabular=true >"$work/out.txt" 2>"$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }
cat "$work/out.txt" | grep -v '^-\|^Run on\|^CPU Caches\|^  L\|^Load Average\|^\*\*\*' || true
ms=$(awk '/BM_SaveAllJournalsAtTheClose/ { print $2; exit }' "$work/out.txt")
python3 - "$ms" "$pages" "$(cat "$work/peak")" <<'PY'
import sys
ms, pages, peak = float(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
print(f"save-all of {pages} pages a journal: {ms / 1000:.2f} s; "
      f"at 25 pages, scaled linearly: {ms / 1000 * 25 / pages:.1f} s (goal 5 s); "
      f"the bench process's peak RSS {peak / 1024:.0f} MiB (it holds every layer in memory)")
PY
