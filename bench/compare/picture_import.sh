#!/usr/bin/env bash
# A picture import of a 4962 x 3508 PNG and an 8000 x 6000 JPEG, in two halves.
# 1. The decode: read to RGBA8 by our decoder as the import reads them
#    (bench/platform/imaging_tool decode) against ImageMagick's
#    `convert in rgba:/dev/null`, one thread each. Median wall time of 5 and
#    the peak RSS (/usr/bin/time).
# 2. In the window: the program (this build's src/tamborelle, under its own
#    Xvfb 1600x1000x24, Qt on EGL, llvmpipe, a home of its own) in the pages
#    view, each picture dropped on it through the test socket ("drop") RUNS
#    times, each time a new page. Its debug output gives the decode and the
#    upload on the pool apart, and the placing on the interface thread; the
#    interface thread's longest stall is the longest answer of the test
#    socket (served on that thread) to a query sent every 5 ms from the drop
#    until the page is there; the program's peak RSS (VmHWM) after the drops.
#   bench/compare/picture_import.sh [build-dir]   (default build/release; RUNS=5)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-5}
if [ -z "${TAMBORELLE_IMPORT_BENCH_INNER:-}" ]; then
  cmake --build "$build" --target imaging_tool tamborelle -j "${TAMBORELLE_JOBS:-2}" >/dev/null
  TAMBORELLE_IMPORT_BENCH_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" "$0" "$build"
fi
tool=$build/bench/platform/imaging/imaging_tool
work=$(mktemp -d /dev/shm/picture-import.XXXXXX)
trap 'kill -TERM "${pid:-0}" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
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

# 2. In the window.
export QT_XCB_GL_INTEGRATION=xcb_egl TAMBORELLE_PACKAGE_DIR=${TAMBORELLE_PACKAGE_DIR:-$root/assets}
home=$work/home
mkdir -p "$home/run"
chmod 700 "$home/run"
HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
  XDG_RUNTIME_DIR=$home/run TAMBORELLE_TEST_INPUT=$work/input.sock TAMBORELLE_DEBUG_OUTPUT=1 \
  TAMBORELLE_REPORT_FIRST_FRAME=1 "$build/src/tamborelle" 2>"$work/log" >/dev/null &
pid=$!
PYTHONPATH=$root/bench/compare python3 - "$work/input.sock" "$work/log" "$runs" "$pid" "$work/scan.png" \
  "$work/photo.jpg" <<'PY'
import os, re, statistics, sys, time
from program_socket import Program
path, log, runs, pid = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
pictures = sys.argv[5:]
program = Program(path, log)
ask, lines, deadline = program.ask, program.lines, program.deadline
# The pages view ("<mode> <page>/<count>"; 2 is the pages view), asked again
# while the page is busy (a command then does nothing).
for _ in range(20):
    ask("speech High KEY_PAGE")
    until = time.time() + 3
    while not ask("query PagePosition").startswith("2 ") and time.time() < until:
        time.sleep(0.1)
    if ask("query PagePosition").startswith("2 "):
        break
if not ask("query PagePosition").startswith("2 "):
    sys.exit("the pages view did not come: " + ask("query PagePosition"))
time.sleep(2)
def count():
    return int(ask("query PagePosition").split()[1].split("/")[1])
def matches(pattern):
    return [m for m in map(pattern.match, lines("picture import: ")) if m]
timing = re.compile(r"picture import: (\d+) x (\d+) decoded in (\d+) ms, uploaded in (\d+) ms")
placing = re.compile(r"picture import: placed in (\d+) ms")
print(f"== in the window, pages view, {runs} drops each, median (longest stall: the longest of the drops)")
print(f"{'picture':12} {'decode ms':>10} {'upload ms':>10} {'place ms':>9} {'drop to page ms':>16} {'longest stall ms':>17}")
for picture in pictures:
    rows = []
    for _ in range(runs):
        before = count()
        timed, placed = len(matches(timing)), len(matches(placing))
        start = time.perf_counter()
        # Beside the open page: a drop is the end of a drag over the window.
        ask(f"drag 200 200 {picture}")
        ask(f"drop 200 200 {picture}")
        stall = 0.0
        until = time.time() + 120
        while time.time() < until:
            asked = time.perf_counter()
            now = count()
            stall = max(stall, time.perf_counter() - asked)
            if now != before:
                break
            time.sleep(0.005)
        made = time.perf_counter() - start
        if count() == before:
            sys.exit(f"{picture}: no page was made")
        while len(matches(placing)) == placed and time.time() < until:
            time.sleep(0.05)
        t, p = matches(timing)[timed:], matches(placing)[placed:]
        if not t or not p:
            sys.exit(f"{picture}: the program told no timings")
        rows.append((int(t[-1].group(3)), int(t[-1].group(4)), int(p[-1].group(1)), made * 1000, stall * 1000))
        time.sleep(1.5)
    med = lambda i: statistics.median(r[i] for r in rows)
    print(f"{os.path.basename(picture):12} {med(0):10.0f} {med(1):10.0f} {med(2):9.0f} {med(3):16.0f} "
          f"{max(r[4] for r in rows):17.0f}")
hwm = [l for l in open(f"/proc/{pid}/status") if l.startswith("VmHWM")][0].split()[1]
print(f"program's peak RSS after the drops: {int(hwm) / 1024:.0f} MiB; cores {os.cpu_count()}, "
      f"load {open('/proc/loadavg').read().split()[:3]}")
PY
