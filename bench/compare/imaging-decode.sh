#!/usr/bin/env bash
# Decoding an 8000 x 6000 PNG, JPEG and TIFF to raw RGBA8 in memory: ours
# (bench/platform/imaging) against ImageMagick on the same files in the same
# run. Prints each time and the ratio ours / ImageMagick (the goal is <= 1.2).
#   bench/compare/imaging-decode.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
if ! command -v convert >/dev/null; then
  sudo -n apt-get install -y -qq imagemagick >/dev/null 2>&1 || apt-get install -y -qq imagemagick >/dev/null
fi
cmake --build "$build" --target platform_imaging_bench -j "${TAMBORELLE_JOBS:-2}" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A photograph-like picture: smooth gradients with fine noise.
convert -size 8000x6000 gradient:'#2050c0-#f0a040' -attenuate 0.15 +noise Gaussian -depth 8 "$work/card.ppm"
convert "$work/card.ppm" -quality 90 "$work/bench.jpg"
convert "$work/card.ppm" "$work/bench.png"
convert "$work/card.ppm" -compress lzw "$work/bench.tif"

# Best of three for ImageMagick, so start-up noise does not count against it.
magick_ms() {
  local best=
  for _ in 1 2 3; do
    local start end ms
    start=$(date +%s%N)
    convert "$1" -depth 8 rgba:- >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

ours=$(TAMBORELLE_BENCH_IMAGES=$work "$build/bench/platform/imaging/platform_imaging_bench" \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '/_mean"/ { gsub(/"/, "", $1); sub(/\/real_time/, "", $1); print $1, $3 }')
printf '%-6s %12s %16s %8s\n' format "ours (ms)" "ImageMagick (ms)" ratio
for pair in Png:bench.png Jpeg:bench.jpg Tiff:bench.tif; do
  name=${pair%%:*}; file=${pair#*:}
  mine=$(awk -v n="BM_Decode${name}_mean" '$1 == n { printf "%.0f", $2 }' <<<"$ours")
  theirs=$(magick_ms "$work/$file")
  ratio=$(awk -v a="$mine" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
  printf '%-6s %12s %16s %8s\n' "$name" "$mine" "$theirs" "$ratio"
done
