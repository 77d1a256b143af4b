#!/usr/bin/env bash
# An image import's grey conversion (Rec. 601 luma) and box reduction of a
# 2500 x 1800 picture to 1024 on its longer side: ours (bench/tools
# ImportGreyAndReduce) against ImageMagick's -grayscale Rec601Luma -filter Box
# -resize on the same PNG. Prints both times, the ratio ours / ImageMagick
# (goal <= 1) and the largest pixel difference (goal <= 1).
#   bench/compare/import-reduce.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
cmake --build "$build" --target tools_bench -j "${TAMBORELLE_JOBS:-2}" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TAMBORELLE_DATA_DIR=$work/data TAMBORELLE_BENCH_DIR=$work

convert -size 2500x1800 plasma:fractal -seed 7 -depth 8 -alpha set "$work/in.png"

best=
for _ in 1 2 3; do
  start=$(date +%s%N)
  convert "$work/in.png" -grayscale Rec601Luma -filter Box -resize 1024x737\! -depth 8 "$work/magick.pgm"
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
ours=$(TAMBORELLE_BENCH_IMAGE=$work/in.png TAMBORELLE_BENCH_OUT=$work/ours.pgm \
  "$build/bench/tools/tools_bench" --benchmark_filter='^ImportGreyAndReduce' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | awk -F, '/_median"/ { print $3 }')
python3 - "$work/ours.pgm" "$work/magick.pgm" "$ours" "$best" <<'PY'
import sys
def pgm(path):
    data = open(path, 'rb').read()
    parts = data.split(None, 4)
    return int(parts[1]), int(parts[2]), parts[4]
ow, oh, o = pgm(sys.argv[1])
mw, mh, m = pgm(sys.argv[2])
assert (ow, oh) == (mw, mh), ((ow, oh), (mw, mh))
diff = max(abs(a - b) for a, b in zip(o, m))
far = sum(1 for a, b in zip(o, m) if abs(a - b) > 1)
ours, magick = float(sys.argv[3]), float(sys.argv[4])
print('ours %.1f ms, ImageMagick %.1f ms (includes its PNG decode and start), ratio %.2f' % (ours, magick, ours / magick))
print('largest difference %d, pixels off by more than 1: %d of %d' % (diff, far, len(o)))
PY
