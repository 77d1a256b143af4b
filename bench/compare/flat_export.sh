#!/usr/bin/env bash
# A flat page export of 4096 x 4096 as PNG and JPEG: our encoders as the page
# export calls them (premultiplied RGBA8 in, un-premultiplied by the encoder;
# JPEG quality 90, 2x2 chroma; PNG at libpng's zlib level 6 with adaptive
# filters), in bench/platform/imaging_tool, against ImageMagick's
# `convert -size 4096x4096 -depth 8 rgba:... out.png|jpg` at the same zlib level,
# filter, JPEG quality and chroma sampling, one thread. Both read the same raw
# file and write to tmpfs. Median wall time of 5 (/usr/bin/time), peak RSS and
# the file's size. The page export's GPU read-back of the clone is not in it.
#   bench/compare/flat_export.sh [build-dir]   (default build/release; RUNS=5)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-5}
cmake --build "$build" --target imaging_tool -j "${TAMBORELLE_JOBS:-2}" >/dev/null
tool=$build/bench/platform/imaging/imaging_tool
work=$(mktemp -d /dev/shm/flat-export.XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/magick-peer.sh"
side=4096

# A painted-looking page: smooth colour with fine noise, alpha falling off
# towards one side, premultiplied for ours (as the read-back of the clone is),
# straight for ImageMagick (which takes straight alpha).
convert -size ${side}x${side} gradient:'#c04020-#3060d0' -attenuate 0.1 +noise Gaussian \
  \( -size ${side}x${side} gradient:white-'#404040' \) -alpha off -compose CopyOpacity -composite \
  -depth 8 "rgba:$work/straight.rgba"
# Premultiplied: the colour over black with the alpha put back. The JPEG's
# page is flattened before either encoder sees it, as the export does.
convert -size ${side}x${side} -depth 8 "rgba:$work/straight.rgba" \( +clone -background black -alpha remove \) \
  \( -clone 0 -alpha extract \) -delete 0 -alpha off -compose CopyOpacity -composite \
  -depth 8 "rgba:$work/premultiplied.rgba"
convert -size ${side}x${side} -depth 8 "rgba:$work/straight.rgba" -background black -alpha remove \
  -alpha opaque -depth 8 "rgba:$work/opaque.rgba"

# "seconds peak-KiB" of one run.
timed() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  cat "$work/time"
}

row() {
  local label=$1 out=$2
  shift 2
  : >"$work/runs"
  for _ in $(seq "$runs"); do
    timed "$@" >>"$work/runs"
  done
  python3 - "$label" "$work/runs" "$(stat -c %s "$out")" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[2])]
t = statistics.median(r[0] for r in rows)
m = max(r[1] for r in rows) / 1024
print(f"{sys.argv[1]:22} {t:8.2f} {m:9.0f} {int(sys.argv[3]) / 1e6:9.2f}")
PY
}

echo "== flat ${side} x ${side}, median of $runs, MAGICK_THREAD_LIMIT=1, on tmpfs"
printf '%-22s %8s %9s %9s\n' case "s" "peak MiB" "MB"
row "PNG ours" "$work/ours.png" \
  "$tool" encode png $side $side "$work/premultiplied.rgba" "$work/ours.png" 90 premultiplied
row "PNG ImageMagick" "$work/peer.png" \
  convert -size ${side}x${side} -depth 8 "rgba:$work/straight.rgba" -define png:compression-level=6 \
  -define png:compression-filter=5 -define png:compression-strategy=1 "$work/peer.png"
row "JPEG ours (q 90)" "$work/ours.jpg" \
  "$tool" encode jpeg $side $side "$work/opaque.rgba" "$work/ours.jpg" 90 premultiplied
row "JPEG ImageMagick (q 90)" "$work/peer.jpg" \
  convert -size ${side}x${side} -depth 8 "rgba:$work/opaque.rgba" -alpha off \
  -quality 90 -sampling-factor 2x2 "$work/peer.jpg"
# The same pictures: pixels differing by more than 1 % (PNG: none is the goal).
for kind in png jpg; do
  printf '%s: ours against ImageMagick, pixels off by more than 1 %%: ' "$kind"
  compare -metric AE -fuzz 1% "$work/ours.$kind" "$work/peer.$kind" null: 2>&1 || true
  echo
done
