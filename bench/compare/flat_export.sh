#!/usr/bin/env bash
# A flat page export of 4096 x 4096 as PNG and JPEG: our encoders as the page
# export calls them (premultiplied RGBA8 in, un-premultiplied by the encoder;
# JPEG quality 90, 2x2 chroma; PNG at libpng's zlib level 6 with adaptive
# filters), in bench/platform/imaging_tool, against ImageMagick's
# `convert -size 4096x4096 -depth 8 rgba:... out.png|jpg` at the same zlib level,
# filter, JPEG quality and chroma sampling, one thread, each pinned to a core of
# its own (CORES, default "2 3"). ImageMagick is given the very pixels our PNG
# holds (our encoder's un-premultiplied rows, read back from its file): zlib's
# time depends on the data, and the straight picture premultiplied and back is
# not the picture it came from. The runs alternate, ours then the peer's, so
# that a change of load hits both. Median wall time of 5 (/usr/bin/time), peak
# RSS and the file's size. The page export's GPU read-back of the clone is not in it.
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

# Alternating runs of two commands: "label s peak-MiB MB" for each.
rows() {
  local label_a=$1 out_a=$2 label_b=$3 out_b=$4 cmd_a=$5 cmd_b=$6
  : >"$work/runs-a"
  : >"$work/runs-b"
  for _ in $(seq "$runs"); do
    timed taskset -c "$core_a" bash -c "$cmd_a" >>"$work/runs-a"
    timed taskset -c "$core_b" bash -c "$cmd_b" >>"$work/runs-b"
  done
  for side_ in a b; do
    local label out
    if [ $side_ = a ]; then label=$label_a out=$out_a; else label=$label_b out=$out_b; fi
    python3 - "$label" "$work/runs-$side_" "$(stat -c %s "$out")" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[2])]
t = statistics.median(r[0] for r in rows)
m = max(r[1] for r in rows) / 1024
print(f"{sys.argv[1]:22} {t:8.2f} {m:9.0f} {int(sys.argv[3]) / 1e6:9.2f}")
PY
  done
}

read -r core_a core_b <<<"${CORES:-2 3}"
q() { printf '%q' "$1"; }
echo "== flat ${side} x ${side}, median of $runs, MAGICK_THREAD_LIMIT=1, on tmpfs, cores $core_a/$core_b"
printf '%-22s %8s %9s %9s\n' case "s" "peak MiB" "MB"
# The pixels our PNG holds, for the peer.
"$tool" encode png $side $side "$work/premultiplied.rgba" "$work/ours.png" 90 premultiplied
convert "$work/ours.png" -depth 8 "rgba:$work/written.rgba"
rows "PNG ours" "$work/ours.png" "PNG ImageMagick" "$work/peer.png" \
  "$(q "$tool") encode png $side $side $(q "$work/premultiplied.rgba") $(q "$work/ours.png") 90 premultiplied" \
  "convert -size ${side}x${side} -depth 8 rgba:$(q "$work/written.rgba") -define png:compression-level=6 \
     -define png:compression-filter=5 -define png:compression-strategy=1 $(q "$work/peer.png")"
rows "JPEG ours (q 90)" "$work/ours.jpg" "JPEG ImageMagick (q 90)" "$work/peer.jpg" \
  "$(q "$tool") encode jpeg $side $side $(q "$work/opaque.rgba") $(q "$work/ours.jpg") 90 premultiplied" \
  "convert -size ${side}x${side} -depth 8 rgba:$(q "$work/opaque.rgba") -alpha off \
     -quality 90 -sampling-factor 2x2 $(q "$work/peer.jpg")"
# Our un-premultiplied PNG against the straight picture it was made from, and
# the JPEGs against each other: pixels differing by more than 1 % (PNG: none is the goal).
printf 'png: ours against the straight picture, pixels off by more than 1 %%: '
compare -metric AE -fuzz 1% -size ${side}x${side} -depth 8 "$work/ours.png" "rgba:$work/straight.rgba" null: 2>&1 || true
echo
printf 'jpg: ours against ImageMagick, pixels off by more than 1 %%: '
compare -metric AE -fuzz 1% "$work/ours.jpg" "$work/peer.jpg" null: 2>&1 || true
echo
