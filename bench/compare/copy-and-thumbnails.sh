#!/usr/bin/env bash
# Ctrl+C of a 4096 x 3072 page and the page strip's pictures of 25 pages of
# 2000 x 1500, ours (bench/engine ShareCopyBench: through the viewer on the
# headless device, each page a photo) beside ImageMagick on the same pixels:
# `convert -size 4096x3072 -depth 8 rgba:<read-back> png:` for the copy (the
# read-back being the PNG our copy put on the clipboard, decoded), and
# `convert -size 2000x1500 -depth 8 rgba:<page> -thumbnail 256x256 png:` once
# for each of the 25 pages. Prints both times, their ratio, and our interface
# thread's longest stall and a frame's longest wait for the GPU meanwhile.
#   bench/compare/copy-and-thumbnails.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
cmake --build "$build" --target engine_bench -j "${TAMBORELLE_JOBS:-2}" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TAMBORELLE_DATA_DIR=$work/data TAMBORELLE_BENCH_DIR=$work TAMBORELLE_PACKAGE_DIR=${TAMBORELLE_PACKAGE_DIR:-$root/assets}

convert -size 4096x3072 plasma:fractal -seed 7 -alpha off -depth 8 "$work/photo-large.png"
convert -size 2000x1500 plasma:fractal -seed 11 -alpha off -depth 8 "$work/photo-page.png"

ours() {  # <filter> <photo>
  TAMBORELLE_BENCH_IMAGE=$2 "$build/bench/engine/engine_bench" --benchmark_filter="$1" \
    --benchmark_format=csv 2>/dev/null | grep -E "^name|^\"$1"
}
copy=$(ours BM_CopyPageToClipboard "$work/photo-large.png")
strip=$(ours BM_PageStripPictures "$work/photo-page.png")

best_of_3() {  # <command...>: the fastest of three runs, in ms
  local best= start end ms
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}
convert "$work/copy.png" -depth 8 rgba:"$work/readback.rgba"
magick_copy=$(best_of_3 convert -size 4096x3072 -depth 8 rgba:"$work/readback.rgba" png:"$work/magick.png")
convert "$work/photo-page.png" -depth 8 rgba:"$work/page.rgba"
thumbnails() {
  for i in $(seq 1 25); do
    convert -size 2000x1500 -depth 8 rgba:"$work/page.rgba" -thumbnail 256x256 png:"$work/thumb-$i.png"
  done
}
magick_strip=$(best_of_3 thumbnails)

python3 - "$copy" "$strip" "$magick_copy" "$magick_strip" <<'PY'
import csv, io, sys
def row(text):
    return next(csv.DictReader(io.StringIO(text)))
copy, strip = row(sys.argv[1]), row(sys.argv[2])
magick_copy, magick_strip = float(sys.argv[3]), float(sys.argv[4])
for name, ours, magick, what in (
        ('Ctrl+C of 4096 x 3072 (ours: to the clipboard holding the PNG, the TIFF made too; '
         'ImageMagick: the PNG alone, with its start)', copy, magick_copy, ''),
        ('25 page pictures of 2000 x 1500 (ImageMagick: 25 starts of -thumbnail 256x256)', strip, magick_strip, '')):
    t = float(ours['real_time'])
    print('%s: ours %.0f ms, ImageMagick %.0f ms, ratio %.2f' % (name, t, magick, t / magick))
    print('  interface thread longest stall %.1f ms, a frame waited at most %.1f ms for the GPU'
          % (float(ours['stall_ms']), float(ours['frame_wait_ms'])))
PY
