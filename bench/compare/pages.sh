#!/usr/bin/env bash
# bench/compare/pages.sh <build-dir>: the synthetic 250-element page offscreen
# (software Qt Quick) and in a real window under Xvfb (xcb, Mesa's llvmpipe),
# side by side: time to first frame and memory per loaded page, with the core count.
set -euo pipefail
bench="$1/bench/pages/pages_bench"
echo "== offscreen"
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "$bench" --benchmark_counters_tabular=true
echo "== Xvfb window"
QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=xcb_egl LIBGL_ALWAYS_SOFTWARE=1 \
  xvfb-run -a -s "-noreset -screen 0 1920x1080x24" "$bench" --benchmark_counters_tabular=true
