#!/usr/bin/env bash
# The magic wand's seed fill on a 4096 x 4096 RGBA page (rooms behind one-pixel walls, a third of
# them closed) from (1, 1) at tolerance 0, one thread, decode excluded, against ImageMagick's flood
# fill of the same pixels (-fuzz 0, MAGICK_THREAD_LIMIT=1, timed as the command with the fill minus
# the same command with a one-pixel draw, reading its memory-mapped cache format so that nothing is
# decoded in the timed part) and scipy (ndimage.label with 4-connectivity on the pixels equal to the
# seed's, the component holding the seed, timed in-process). Ours is Google Benchmark's median of
# the scan alone; the GPU read-back that makes the layer's CPU copy current after painting, and the
# wand's whole press (scan, new mask, upload, undo step), are printed below the table. The three
# masks must be equal pixel for pixel; the script fails when they are not.
# Ratios are peer / ours: above 1 we are faster.
# Usage: bench/compare/magic_wand_vs_imagemagick_scipy.sh [build-dir]   (RUNS=5 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-5}
python=/usr/bin/python3  # the system's, which has python3-numpy and python3-scipy

cmake --build "$build" --target modes_bench >/dev/null
bench=$build/bench/modes/modes_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/bench/compare/magick-peer.sh"
if ! "$python" -c 'import numpy, scipy.ndimage' 2>/dev/null; then
  apt-get install -y -qq python3-numpy python3-scipy >/dev/null
fi

echo "== ours (exports the field and the mask)"
TAMBORELLE_PACKAGE_DIR=$root/assets TAMBORELLE_BENCH_EXPORT=$work "$bench" --benchmark_filter='MagicWand' \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/ours.json" 2>/dev/null

convert -size 4096x4096 -depth 8 "rgba:$work/wand-field.rgba" "$work/field.mpc"
echo "== ImageMagick $(convert -version | head -1 | awk '{print $3}'), MAGICK_THREAD_LIMIT=1"
base=$(median_ms convert "$work/field.mpc" -fill '#010203' -draw "point 1,1" null:)
full=$(median_ms convert "$work/field.mpc" -fuzz 0 -fill '#010203' -draw "color 1,1 floodfill" null:)
# Its mask: the flood colour (which the field does not hold) white, the rest black.
convert "$work/field.mpc" -alpha off -fuzz 0 -fill '#010203' -draw "color 1,1 floodfill" \
  -fill black +opaque '#010203' -fill white -opaque '#010203' -depth 8 "gray:$work/magick-mask.gray"

echo "== scipy"
"$python" - "$work" "$runs" "$base" "$full" <<'PY'
import json, statistics, sys, time
import numpy as np
from scipy import ndimage
work, runs, base, full = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
side = 4096
field = np.fromfile(f"{work}/wand-field.rgba", dtype=np.uint32).reshape(side, side)
four = ndimage.generate_binary_structure(2, 1)
times = []
for _ in range(runs):
    start = time.perf_counter()
    same = field == field[1, 1]
    labels, _count = ndimage.label(same, structure=four)
    scipy_mask = labels == labels[1, 1]
    times.append((time.perf_counter() - start) * 1000.0)
scipy_ms = statistics.median(times)
ours_mask = np.fromfile(f"{work}/wand-mask.gray", dtype=np.uint8).reshape(side, side) == 255
magick_mask = np.fromfile(f"{work}/magick-mask.gray", dtype=np.uint8).reshape(side, side) == 255
ours = {}
for b in json.load(open(f"{work}/ours.json"))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ours[b["run_name"].split("/")[0]] = b["real_time"]
mine = ours.get("BM_MagicWandSeedFill", float("nan"))
peer = max(full - base, 0.0)
print(f"{'peer':12} {'ours ms':>10} {'peer ms':>10} {'peer/ours':>10}")
print(f"{'ImageMagick':12} {mine:10.1f} {peer:10.1f} {peer / mine:10.2f}")
print(f"{'scipy':12} {mine:10.1f} {scipy_ms:10.1f} {scipy_ms / mine:10.2f}")
print(f"GPU read-back of the layer: {ours.get('BM_MagicWandReadBack', float('nan')):.1f} ms; "
      f"whole wand press: {ours.get('BM_MagicWandPress', float('nan')):.1f} ms")
selected = int(ours_mask.sum())
print(f"selected pixels: ours {selected}, ImageMagick {int(magick_mask.sum())}, scipy {int(scipy_mask.sum())}")
if not (np.array_equal(ours_mask, scipy_mask) and np.array_equal(ours_mask, magick_mask)):
    sys.exit("the three masks differ")
print("the three masks are equal")
PY
