#!/usr/bin/env bash
# Memory while a person paints, side by side: this program's resident memory
# on its first page, after 1, 10, 100 and 1,000 strokes (pen strokes through
# its test socket, bench/compare/page_memory.py), the undo steps it keeps
# after them, and its memory while turning through a 25-page journal, with the
# program's own count of pages holding memory. MyPaint and Krita are measured
# only where installed (bench/compare/dab_stroke_vs_mypaint.sh MEMORY=1 and
# krita_page_memory.sh start them; each prints "not installed" otherwise),
# taking turns with this program, all pinned to CORES (2-3 by default), with
# the load average printed before each.
#   bench/compare/page-memory.sh [build-dir]   (STROKES=1000 PAGES=25)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
cores=${CORES:-2-3}
strokes=${STROKES:-1000}
pages=${PAGES:-25}
if [ -z "${TAMBORELLE_PAGE_MEMORY_INNER:-}" ]; then
  cmake --build "$build" --target tamborelle -j "${TAMBORELLE_JOBS:-2}" >/dev/null
  TAMBORELLE_PAGE_MEMORY_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" "$0" "$build"
fi
export QT_XCB_GL_INTEGRATION=xcb_egl
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "== this program, strokes (cores $cores, load $(load))"
taskset -c "$cores" python3 "$root/bench/compare/page_memory.py" "$build" strokes "$strokes"
for peer in mypaint krita; do
  echo "== $peer (load $(load))"
  if ! command -v "$peer" >/dev/null; then
    echo "$peer: peer not installed"
  elif [ "$peer" = krita ]; then
    CORES=$cores STROKES=100 bash "$root/bench/compare/krita_page_memory.sh"
  else
    MEMORY=1 bash "$root/bench/compare/dab_stroke_vs_mypaint.sh" "$build"
  fi
done
echo "== this program, turning through $pages pages (cores $cores, load $(load))"
taskset -c "$cores" python3 "$root/bench/compare/page_memory.py" "$build" pages "$pages"
