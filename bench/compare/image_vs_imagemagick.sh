#!/usr/bin/env bash
# Seed fill and resampling, single-threaded, against ImageMagick on the same pixels in the same
# run. The benchmark binary writes its inputs as raw pixels; ImageMagick reads them from its own
# memory-mapped cache format (MPC), so neither side decodes a file in the timed part. ImageMagick
# is timed as (the command with the operation) minus (the same command without it: for the fills
# a one-pixel draw, so that the drawing set-up is not counted either), the median of several runs
# each; ours is Google Benchmark's median.
# Usage: bench/compare/image_vs_imagemagick.sh [build-dir]   (RUNS=5 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-5}

if ! command -v convert >/dev/null; then
  apt-get install -y -qq imagemagick >/dev/null
fi
cmake --build "$build" --target core_bench >/dev/null
bench=$build/bench/core/core_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1
# The distribution's policy caps the pixel cache below a 270 % enlargement of a 4096² image.
cat >"$work/policy.xml" <<'XML'
<policymap>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="resource" name="area" value="4GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
XML
export MAGICK_CONFIGURE_PATH=$work

echo "== ours (exports the inputs)"
TAMBORELLE_BENCH_EXPORT=$work "$bench" --benchmark_filter='SeedFill|Resample' \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/ours.json" 2>/dev/null

for field in solid maze checker; do
  convert -size 4096x4096 -depth 8 "rgba:$work/$field.rgba" "$work/$field.mpc"
done
convert -size 4096x4096 -depth 8 "gray:$work/gray.gray" "$work/gray.mpc"

# Median wall time in ms of a command, over $runs runs.
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f\n", a[int((NR+1)/2)]/1000}'
}

echo "== ImageMagick $(convert -version | head -1 | awk '{print $3}'), MAGICK_THREAD_LIMIT=1"
: >"$work/peer.txt"
for field in solid maze checker; do
  base=$(median_ms convert "$work/$field.mpc" -fill red -draw "point 1,1" null:)
  full=$(median_ms convert "$work/$field.mpc" -fuzz 0 -fill red -draw "color 1,1 floodfill" null:)
  case $field in solid) arg=0 ;; maze) arg=1 ;; *) arg=2 ;; esac
  echo "BM_SeedFill/field:$arg $base $full" >>"$work/peer.txt"
done
for percent in 37 270; do
  base=$(median_ms convert "$work/gray.mpc" null:)
  box=$(median_ms convert "$work/gray.mpc" -filter box -resize "$percent%" null:)
  point=$(median_ms convert "$work/gray.mpc" -sample "$percent%" null:)
  echo "BM_Resample/percent:$percent/box:1 $base $box" >>"$work/peer.txt"
  echo "BM_Resample/percent:$percent/box:0 $base $point" >>"$work/peer.txt"
done

python3 - "$work/ours.json" "$work/peer.txt" <<'PY'
import json, sys
ours = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ours[b["run_name"]] = b["real_time"]
names = {"BM_SeedFill/field:0": "seed fill, solid field", "BM_SeedFill/field:1": "seed fill, maze",
         "BM_SeedFill/field:2": "seed fill, 1-px checkerboard",
         "BM_Resample/percent:37/box:1": "box resample to 37 %", "BM_Resample/percent:37/box:0": "point resample to 37 %",
         "BM_Resample/percent:270/box:1": "box resample to 270 %", "BM_Resample/percent:270/box:0": "point resample to 270 %"}
print(f"{'case':32} {'ours ms':>10} {'peer ms':>10} {'peer/ours':>10}")
for line in open(sys.argv[2]):
    name, base, full = line.split()
    peer = max(float(full) - float(base), 0.0)
    mine = ours.get(name, float("nan"))
    ratio = peer / mine if mine > 0 else float("inf")
    print(f"{names[name]:32} {mine:10.2f} {peer:10.1f} {ratio:10.1f}")
PY
