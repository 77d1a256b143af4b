#!/usr/bin/env bash
# The bucket's whole press on an A4 page at 600 dpi (4962 x 3508) against ImageMagick's flood fill
# of the same pixels from the same seed (1, 1), tolerance 0, single-threaded (ours: a page filled
# before; the first press on a fresh page, which also makes the CPU copy, the undo pools and the
# scratch textures, is printed below the table). Two fields: one colour
# (the whole page fills) and rooms behind one-pixel walls with doors (the fill walks every room);
# both fill the same pixels under four- and eight-connectivity. Ours is Google Benchmark's median
# of the press (region scan, GPU composite, undo capture); ImageMagick is timed as (the command
# with the fill) minus (the same command with a one-pixel draw), the median of several runs each,
# reading its own memory-mapped cache format (MPC) so that no file is decoded in the timed part.
# Ratios are peer / ours: above 1 we are faster.
# Usage: bench/compare/bucket_fill_vs_imagemagick.sh [build-dir]   (RUNS=5 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-5}

cmake --build "$build" --target tools_bench >/dev/null
bench=$build/bench/tools/tools_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/bench/compare/magick-peer.sh"

echo "== ours (exports the pages)"
TAMBORELLE_PACKAGE_DIR=$root/assets TAMBORELLE_BENCH_EXPORT=$work "$bench" --benchmark_filter='BucketFill(Page|FirstPress)' \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/ours.json" 2>/dev/null

for field in solid rooms; do
  convert -size 4962x3508 -depth 8 "rgba:$work/page-$field.rgba" "$work/page-$field.mpc"
done

echo "== ImageMagick $(convert -version | head -1 | awk '{print $3}'), MAGICK_THREAD_LIMIT=1"
: >"$work/peer.txt"
arg=0
for field in solid rooms; do
  base=$(median_ms convert "$work/page-$field.mpc" -fill red -draw "point 1,1" null:)
  full=$(median_ms convert "$work/page-$field.mpc" -fuzz 0 -fill red -draw "color 1,1 floodfill" null:)
  echo "BM_BucketFillPage/field:$arg/real_time $field $base $full" >>"$work/peer.txt"
  arg=$((arg + 1))
done

python3 - "$work/ours.json" "$work/peer.txt" <<'PY'
import json, sys
ours = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ours[b["run_name"]] = b["real_time"]
print(f"{'field':8} {'ours ms':>10} {'peer ms':>10} {'peer/ours':>10}")
for line in open(sys.argv[2]):
    name, field, base, full = line.split()
    peer = max(float(full) - float(base), 0.0)
    mine = ours.get(name, float("nan"))
    print(f"{field:8} {mine:10.1f} {peer:10.1f} {peer / mine if mine > 0 else float('inf'):10.2f}")
for name, ms in sorted(ours.items()):
    if "FirstPress" in name:
        print(f"first press on a fresh page, {name.split('/')[1]}: {ms:.1f} ms")
PY
