#!/usr/bin/env bash
# The stroke preview's repaint after a slider step beside libmypaint painting
# the same 93-sample stroke. Ours: BM_StrokePreviewRepaint of bench/overlays
# (the slider step, the 93 samples through the preset's applicator into the
# 500 x 235 preview texture, the controls' picture and the frame's draw, the
# finished GPU work waited for; headless GL, llvmpipe). The peer:
# bench/compare/mypaint_preview_stroke.c, the samples ours paints (written by
# the bench when TAMBORELLE_PREVIEW_POINTS names a file) through libmypaint
# into a 500 x 235 fixed tiled surface, radius 6, hardness 1, a dab every 10 %
# of the radius, one thread, its upload left out (it has none). Both run on
# one core (taskset), llvmpipe with one thread, RUNS times interleaved; the
# medians and the 60 Hz frame (16.7 ms) beside them.
# Usage: bench/compare/stroke_preview_vs_mypaint.sh [build-dir]   (RUNS=3 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-3}
core=${CORE:-0}
cmake --build "$build" --target overlays_bench >/dev/null
bench=$build/bench/overlays/overlays_bench
peer=$build/compare/mypaint_preview_stroke
mkdir -p "$build/compare"
cc -O2 -std=c11 -o "$peer" "$root/bench/compare/mypaint_preview_stroke.c" \
  $(pkg-config --cflags --libs libmypaint) -lm
points=$(mktemp)
trap 'rm -f "$points"' EXIT
ours=()
theirs=()
dabs=0
for _ in $(seq "$runs"); do
  ms=$(TAMBORELLE_PREVIEW_POINTS=$points LP_NUM_THREADS=1 taskset -c "$core" "$bench" \
         --benchmark_filter=BM_StrokePreviewRepaint --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null |
       awk -F, '/BM_StrokePreviewRepaint/ {print $3 + 0}')
  ours+=("$ms")
  line=$(OMP_NUM_THREADS=1 taskset -c "$core" "$peer" "$points" 500 235 6 5 | sort -k2 -n | sed -n 3p)
  dabs=${line%% *}
  theirs+=("${line##* }")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
o=$(median "${ours[@]}")
t=$(median "${theirs[@]}")
echo "load: $(uptime | sed 's/.*load average: //')"
printf '%-32s %10s\n' "side" "ms/preview"
printf '%-32s %10.2f\n' "ours (repaint, 93 samples)" "$o"
printf '%-32s %10.2f   (%s dabs)\n' "libmypaint (93 samples)" "$t" "$dabs"
printf '%-32s %10.2f\n' "one 60 Hz frame" 16.67
