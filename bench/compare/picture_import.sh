#!/usr/bin/env bash
# The decode half of a picture import: a 4962 x 3508 PNG and an 8000 x 6000
# JPEG read to RGBA8 by our decoder as the import reads them
# (bench/platform/imaging_tool decode) against ImageMagick's
# `convert in rgba:/dev/null`, one thread each. Median wall time of 5 and the
# peak RSS (/usr/bin/time). The upload to the GPU and the interface thread's
# stalls during an import in the window are not in it.
#   bench/compare/picture_import.sh [build-dir]   (default build/release; RUNS=5)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-5}
cmake --build "$build" --target imaging_tool -j "${TAMBORELLE_JOBS:-2}" >/dev/null
tool=$build/bench/platform/imaging/imaging_tool
work=$(mktemp -d /dev/shm/picture-import.XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/magick-peer.sh"
# Photograph-like: smooth gradients with fine noise.
convert -size 4962x3508 gradient:'#2050c0-#f0a040' -attenuate 0.15 +noise Gaussian "$work/scan.png"
convert -size 8000x6000 gradient:'#c04020-#30a0d0' -attenuate 0.15 +noise Gaussian -quality 90 "$work/photo.jpg"

median_row() {
  local label=$1
  shift
  : >"$work/runs"
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    cat "$work/time" >>"$work/runs"
  done
  python3 - "$label" "$work/runs" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[2])]
print(f"{sys.argv[1]:34} {statistics.median(r[0] for r in rows):8.2f} {max(r[1] for r in rows) / 1024:9.0f}")
PY
}

echo "== decode to RGBA8, median of $runs, MAGICK_THREAD_LIMIT=1"
printf '%-34s %8s %9s\n' case s "peak MiB"
for file in scan.png photo.jpg; do
  median_row "$file ours" "$tool" decode "$work/$file"
  median_row "$file ImageMagick" convert "$work/$file" rgba:/dev/null
done
