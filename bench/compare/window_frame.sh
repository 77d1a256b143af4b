#!/usr/bin/env bash
# What the window costs a frame: the same page drawn headless (BM_PageFrame of
# bench/engine: the render loop's draw and present into a 1920x1080 back
# buffer, then a one-pixel read-back that waits for the GPU) and in the
# program's window under Xvfb (1920x1080x24, Qt on EGL, llvmpipe, the window
# placed at 0,0 and 1920x1080), drawn again and again (TAMBORELLE_FRAME_BENCH,
# see src/app/WindowFrameBench.h: the frames are timed once every background
# shader is compiled and the page has been drawn twice). For each page size
# (PAGES, "4096x3072x20 2048x1536x1" by default: width x height x layers) the
# two take turns ROUNDS times (3 by default), so a busy machine weighs on both
# alike. Headless: the median of 3 repetitions of at least MIN_TIME seconds (3)
# each, per frame. Window: per round the median time between successive
# frames drawn on the render thread and between successive frames the scene
# graph swapped onto the window, over FRAMES frames (15). Printed: every round,
# then the median of the rounds of each and the ratio window / headless
# (shown frames over headless frames is the figure; the goal is at most 1.2).
# The load average (/proc/loadavg) is printed with every round.
# Usage: bench/compare/window_frame.sh [build-dir]   (default build/release)
#
# Measured 2026-12-17, 8 processors, Mesa 22.3.6 llvmpipe, load average 36-42
# from other builds (so one round each, FRAMES=10, MIN_TIME=1; far from idle):
#   2048x1536x1: headless 105 ms; window drawn 72 ms, shown 2,096 ms (20x).
#   4096x3072x20 (FRAMES=5): headless 58 ms (BM_PageFrame with its warm-up
#   frame, run on its own at load 40); window drawn 52 ms, shown 2,032 ms
#   (35x; drawn 0.9x). Target at most 1.2x: not met for the frames shown.
# Measured again 2026-12-17 (6 processors by taskset -c 2-7, load 15-20), before
# and after the loop waited for its newest frame to be taken by the canvas item
# (GLTextureRingSwapChain::WaitForVerticalBlank):
#   2048x1536x1 before: window drawn 57 ms, shown 1,024 ms (swap 0.5-0.9 s);
#   after: headless 39 ms, window drawn 147 ms, shown 149 ms (3.8x);
#   4096x3072x20 after (FRAMES=5, load 8-13): headless 12.9 ms, window drawn
#   50.9 ms, shown 50.8 ms (3.9x). Target at most 1.2x: still not met.
# Before, the loop drew about 20 frames for each one shown, every one of them
# rasterized by the one llvmpipe rasterizer both contexts share (its threads
# were 67 % busy in shader code), and the scene graph's swap waited behind them.
# Earlier reading: the window draws as fast as headless; the frames shown lag: with
# QSG_RENDER_TIMING=1 the scene graph's render thread spends 0.5-1.3 s of each
# frame in its swap (sync 0-78 ms, render 0 ms), so the cost is in the
# toolkit's swap on the software rasterizer, not in the texture ring (its
# textures are shared, never copied; the fences are waited for on the GPU).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
program=$build/src/tamborelle
bench=$build/bench/engine/engine_bench
if [ -z "${TAMBORELLE_WINDOW_FRAME_INNER:-}" ]; then
  TAMBORELLE_WINDOW_FRAME_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24" "$0" "$build"
fi
export QT_XCB_GL_INTEGRATION=xcb_egl TAMBORELLE_PACKAGE_DIR=${TAMBORELLE_PACKAGE_DIR:-$root/assets}
pages=${PAGES:-"4096x3072x20 2048x1536x1"}
rounds=${ROUNDS:-3}
frames=${FRAMES:-15}
min_time=${MIN_TIME:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average at the start: $(load) ($(nproc) processors)"

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

headless_ms() { # WxHxL
  local filter="^BM_PageFrame/${1//x/\/}\$"
  "$bench" --benchmark_filter="$filter" --benchmark_repetitions=3 --benchmark_min_time="$min_time" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"/ { print $3 }'
}

# One home for every round: the GL driver's shader cache fills on the first
# start (the frames are timed only once every shader is compiled anyway).
window_line() { # WxHxL
  local home=$work/home
  mkdir -p "$home/data"
  printf '<?xml version="1.0"?>\n<WindowPlacement X="0" Y="0" Width="1920" Height="1080" FullScreen="false"/>\n' \
    >"$home/data/WindowPlacement.xml"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache TAMBORELLE_DATA_DIR=$home/data \
    TAMBORELLE_FRAME_BENCH=$1 TAMBORELLE_FRAME_BENCH_FRAMES=$frames timeout 600 "$program" 2>/dev/null |
    grep '^frame-bench ' || echo "frame-bench $1 failed"
}

for page in $pages; do
  headless=(); drawn=(); shown=()
  for round in $(seq 1 "$rounds"); do
    h=$(headless_ms "$page")
    line=$(window_line "$page")
    d=$(awk '{ for (i = 1; i < NF; ++i) if ($i == "drawn-ms") print $(i + 1) }' <<<"$line")
    s=$(awk '{ for (i = 1; i < NF; ++i) if ($i == "shown-ms") print $(i + 1) }' <<<"$line")
    headless+=("$h"); drawn+=("$d"); shown+=("$s")
    echo "$page round $round: headless $h ms; window drawn $d ms, shown $s ms (load $(load))"
  done
  h=$(median "${headless[@]}"); d=$(median "${drawn[@]}"); s=$(median "${shown[@]}")
  awk -v p="$page" -v h="$h" -v d="$d" -v s="$s" 'BEGIN {
    printf "%s: headless %.1f ms, window drawn %.1f ms, shown %.1f ms: window / headless %.2fx (drawn %.2fx)\n",
      p, h, d, s, s / h, d / h }'
done
echo "load average at the end: $(load)"
