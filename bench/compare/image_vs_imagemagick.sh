#!/usr/bin/env bash
# Seed fill and resampling, single-threaded, against ImageMagick on the same pixels in the same
# run. The benchmark binary writes its inputs as raw pixels; ImageMagick reads them from its own
# memory-mapped cache format (MPC), so neither side decodes a file in the timed part. ImageMagick
# is timed as (the command with the operation) minus (the same command without it: for the fills
# a one-pixel draw, so that the drawing set-up is not counted either), the median of several runs
# each; ours is Google Benchmark's median. Ratios are ours / peer: below 1 we are faster. Every
# case runs at 1024², 2048² and 4096². The checkerboard's two colours lie 6/255 apart and both
# programs fill it whole within their tolerance (ours 5 %, ImageMagick's -fuzz 5 %), so every
# pixel is compared and none repeats its neighbour.
# Usage: bench/compare/image_vs_imagemagick.sh [build-dir]   (RUNS=5 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-5}

cmake --build "$build" --target core_bench >/dev/null
bench=$build/bench/core/core_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/bench/compare/magick-peer.sh"

echo "== ours (exports the inputs)"
TAMBORELLE_BENCH_EXPORT=$work "$bench" --benchmark_filter='SeedFill|Resample' \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/ours.json" 2>/dev/null

sizes="1024 2048 4096"
for size in $sizes; do
  for field in solid maze checker; do
    convert -size "${size}x${size}" -depth 8 "rgba:$work/$field-$size.rgba" "$work/$field-$size.mpc"
  done
  convert -size "${size}x${size}" -depth 8 "gray:$work/gray-$size.gray" "$work/gray-$size.mpc"
done

echo "== ImageMagick $(convert -version | head -1 | awk '{print $3}'), MAGICK_THREAD_LIMIT=1"
: >"$work/peer.txt"
for size in $sizes; do
  for field in solid maze checker; do
    case $field in solid) arg=0 fuzz=0 ;; maze) arg=1 fuzz=0 ;; *) arg=2 fuzz=5% ;; esac
    base=$(median_ms convert "$work/$field-$size.mpc" -fill red -draw "point 1,1" null:)
    full=$(median_ms convert "$work/$field-$size.mpc" -fuzz "$fuzz" -fill red -draw "color 1,1 floodfill" null:)
    echo "BM_SeedFill/field:$arg/size:$size $base $full" >>"$work/peer.txt"
  done
  for percent in 37 270; do
    base=$(median_ms convert "$work/gray-$size.mpc" null:)
    box=$(median_ms convert "$work/gray-$size.mpc" -filter box -resize "$percent%" null:)
    point=$(median_ms convert "$work/gray-$size.mpc" -sample "$percent%" null:)
    echo "BM_Resample/percent:$percent/box:1/size:$size $base $box" >>"$work/peer.txt"
    echo "BM_Resample/percent:$percent/box:0/size:$size $base $point" >>"$work/peer.txt"
  done
done

python3 - "$work/ours.json" "$work/peer.txt" <<'PY'
import json, sys
ours = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ours[b["run_name"]] = b["real_time"]
kinds = {"SeedFill/field:0": "seed fill, solid field", "SeedFill/field:1": "seed fill, maze",
         "SeedFill/field:2": "seed fill, 1-px checker, 5 %",
         "Resample/percent:37/box:1": "box resample to 37 %", "Resample/percent:37/box:0": "point resample to 37 %",
         "Resample/percent:270/box:1": "box resample to 270 %", "Resample/percent:270/box:0": "point resample to 270 %"}
print(f"{'case':32} {'side':>5} {'ours ms':>10} {'peer ms':>10} {'ours/peer':>10}")
for line in open(sys.argv[2]):
    name, base, full = line.split()
    kind, size = name[3:].rsplit("/size:", 1)
    peer = max(float(full) - float(base), 0.0)
    mine = ours.get(name, float("nan"))
    ratio = mine / peer if peer > 0 else float("inf")
    print(f"{kinds[kind]:32} {size:>5} {mine:10.2f} {peer:10.1f} {ratio:10.2f}")
PY
