#!/usr/bin/env bash
# bench/compare/markup.sh <build-dir>: the registry's look-ups, and the
# reorderable list's fling offscreen and in a real window under Xvfb (xcb,
# Mesa's llvmpipe), side by side: frame intervals with the core count.
set -euo pipefail
bench="$1/bench/markup/markup_bench"
echo "== offscreen"
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_counters_tabular=true
echo "== Xvfb window"
QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=xcb_egl LIBGL_ALWAYS_SOFTWARE=1 \
  xvfb-run -a -s "-noreset -screen 0 1920x1080x24" "$bench" --benchmark_filter=Fling --benchmark_counters_tabular=true
