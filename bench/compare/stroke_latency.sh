#!/usr/bin/env bash
# Stroke latency through the running program: from a pen sample written to the
# test input socket to its pixels on the screen, p50 and p99, and the peak
# resident memory of the empty first-start page. The program runs on Xvfb
# (1600 x 1000 x 24, llvmpipe) in a 1280 x 800 window at the screen's corner,
# with a home folder of its own, pinned to CORES (taskset; 0-3 by default, with
# llvmpipe's thread count the number of those cores). The stroke: ROWS rows
# (3 by default) of SAMPLES samples (200) from 0.2 to 0.8 of the window's
# width, INTERVAL ms apart (8: a 125 Hz pen), light pressure (0.15) so that
# each sample's own segment is the first to paint the pixel under it;
# stroke_latency_probe.c writes the samples and reads the screen back.
# The first-start figure: VmHWM once the page is shown and the program is idle,
# before any stroke; the program runs under /usr/bin/time -v, whose maximum
# resident set is printed after the close (SIGTERM: the save-all and exit path). The load average is printed beside the figures (the
# machine may be busy with other work).
# Measured 2026-12-19 (15 processors, the program on cores 0-3, Mesa 22.3.6
# llvmpipe, load average 12-20 from other builds), the code before and after the
# background shaders were built again at their first draw and a new journal's
# pages left without GPU copies: first-start peak rss 577-579 MiB before,
# 284-289 MiB after; after the strokes 634-651 MiB before, 345-363 after. The
# latency (the same in both within the machine's noise): p50 68-105 ms, p99
# 380-580 ms, of which the first stroke's first sample 385-633 ms (the
# rasterizer's first draws; about 235 ms with Mesa's cache filled by an earlier
# run) and the rows after the first p50 64-104 ms, p99 103-175 ms.
# Measured again 2026-12-19 (load average 3-12, a fresh MESA_SHADER_CACHE_DIR per
# run), without and with the hidden warm-up stroke after start-up (recorded on the
# deferred context into a layer-sized scratch texture): the first stroke's first
# sample 368-598 ms without, 131-177 ms with; p99 335-527 ms without, 102-135 ms
# with; the rows after the first alike (p99 87-119 ms). First-start idle peak rss
# 284-289 MiB without, 335 MiB with (the driver's state and buffers built ahead);
# after the strokes 338-343 MiB without, 358-384 MiB with. A warm-up on the
# immediate context into a 128 x 128 texture changed nothing.
# Measured again 2026-12-19 (load average 12-17, fresh MESA_SHADER_CACHE_DIR,
# runs alternated with the code before), with the page composite's smaller
# levels made once a frame and only below what the update wrote: the render
# loop's frame 15-30 ms before, 4-6 ms after at load 10-12 (TAMBORELLE_STAGE_TRACE);
# rows after the first p50 56-75 ms against 62-66, p99 82-198 against 92-102 (the
# machine's noise is as large as the change); first stroke's first sample 500-620
# ms either way. What is left per sample: the wait for the next frame's start and
# the deferred-work budget the loop polls out (about 12 ms), the scene graph's
# swap (10-25 ms) and the hand-over to it (about 8 ms).
# Measured again 2026-12-20 (load average 28-46, cores 2-5): with the basic and overlay
# shaders built at their first draw, first-start idle peak rss 337-341 MiB before, 263-281
# after; after the strokes 372-383 before, 300-327 after. Latency alike: p50 92-141 ms,
# p99 630-940 ms with a fresh shader cache (the first stroke waits for the rasterizer
# compiling its programs on the render thread, about 0.45 s of LLVM), p99 169 ms with
# Mesa's cache filled by an earlier run (MESA_SHADER_CACHE_DIR kept between runs).
# Measured again 2026-12-20 (load average 31-47, cores 11-14 or 7-10, fresh shader
# cache), without and with the hidden warm-up drawn by the render loop on its
# immediate context into a 136 x 136 scratch texture after the first frame: the
# first stroke's first sample 726 ms (once never within 1 s) without, 583-628 ms
# with; p99 615-785 without, 550-564 with; idle first-start peak rss 275-279 MiB
# without, 290 with. perf: the warm-up's draws pay ~0.45 s of LLVM on the render
# thread, and the first stroke's replayed lists pay ~0.5 s again (other variants),
# so the program does not start it. While a stroke paints, the render thread is
# ~4 % busy and llvmpipe's four workers ~1.3 cores, 78 % of it in the compiled
# fragment code: the frame waits on the rasterizer's pixel work.
# Measured again 2026-12-20 (load average 16-22, cores 10-13, fresh shader cache, 3
# rows, runs alternated), with the warm-up started by the program and its strokes drawn
# from the cleared pipeline state the replayed lists start from (the frame's
# rasterizer state had made the driver build other variants), its composite reading a
# painted layer: before (no warm-up) the first row p50 79-85 ms, p99 522-650, its first
# sample 531-684; after, the first row p50 61-105, p99 91-173, first sample 99-191 (no
# draw of the first stroke over 30 ms, against 126, 146 and 47 ms of compiling before);
# the rows after alike, p50 63-72 / 65-79, p99 106-142 / 98-127. Idle first-start peak
# rss 277 MiB before, 290-291 after.
# LATENCY_RAW=file keeps each sample's latency in order, LATENCY_LOG=file the
# program's output (with TAMBORELLE_STAGE_TRACE=1 TAMBORELLE_DEBUG_OUTPUT=1, its
# stage figures once a second).
# Usage: bench/compare/stroke_latency.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}

if [ -z "${TAMBORELLE_LATENCY_INNER:-}" ]; then
  cmake --build "$build" --target tamborelle >/dev/null
  mkdir -p "$build/compare"
  cc -O2 -std=c11 -o "$build/compare/stroke_latency_probe" "$root/bench/compare/stroke_latency_probe.c" -lX11
  TAMBORELLE_LATENCY_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" "$0" "$build"
fi

cores=${CORES:-0-3}
rows=${ROWS:-3}
samples=${SAMPLES:-200}
interval=${INTERVAL:-8}
pressure=${PRESSURE:-0.15}
threads=$(taskset -c "$cores" nproc)
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home"

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) processors; the program on cores $cores)"
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work" TAMBORELLE_TEST_INPUT="$work/pen.sock" \
  TAMBORELLE_PACKAGE_DIR="$root/assets" QT_XCB_GL_INTEGRATION=xcb_egl LIBGL_ALWAYS_SOFTWARE=1 \
  LP_NUM_THREADS="$threads" taskset -c "$cores" /usr/bin/time -v -o "$work/time.txt" "$build/src/tamborelle" \
  >"$work/log.txt" 2>&1 &
timer=$!
pid=""
for _ in $(seq 1 100); do
  pid=$(pgrep -P "$timer" | head -1 || true)
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "the program did not start"; cat "$work/log.txt"; exit 1; }
window=""
for _ in $(seq 1 600); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "no window"; cat "$work/log.txt"; exit 1; }
xdotool windowsize "$window" 1280 800 windowmove "$window" 0 0
xdotool mousemove 1590 990
# Ready when the page's middle is paper and the process has been quiet for 5 s.
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
quiet=0
last=$(ticks)
for _ in $(seq 1 600); do
  sleep 0.5
  now=$(ticks)
  if [ $((now - last)) -le $((hz / 100)) ]; then quiet=$((quiet + 1)); else quiet=0; fi
  last=$now
  [ $quiet -ge 10 ] && break
done
echo "first-start page, idle: peak rss $(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status") MiB," \
  "rss now $(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status") MiB"

ys=$(for row in $(seq 1 "$rows"); do echo $((800 * row / (rows + 1))); done | paste -sd,)
"$build/compare/stroke_latency_probe" "$work/pen.sock" 0 0 256 1024 "$ys" "$samples" "$interval" "$pressure" \
  >"$work/latency.txt"
import -window root /tmp/stroke_latency.png 2>/dev/null || true
cp "$work/latency.txt" "${LATENCY_RAW:-/dev/null}"; cp "$work/log.txt" "${LATENCY_LOG:-/dev/null}"; never=$(grep -c never "$work/latency.txt" || true)
grep -v never "$work/latency.txt" | sort -g >"$work/sorted.txt"
count=$(wc -l <"$work/sorted.txt")
pick() { awk -v q="$1" -v n="$count" 'NR == int((n - 1) * q) + 1 { print; exit }' "$work/sorted.txt"; }
echo "$count samples shown ($never never within 1 s), ${interval} ms apart, pressure $pressure"
echo "latency from the socket to the screen: p50 $(pick 0.5) ms, p90 $(pick 0.9) ms, p99 $(pick 0.99) ms," \
  "max $(tail -1 "$work/sorted.txt") ms (two 60 Hz frames: 33.3 ms)"
# The first stroke of a session pays for what the rasterizer builds at a
# program's first draw (its compiled variants, kept in Mesa's shader cache for
# the next start): shown apart from the later rows.
first=$(head -1 "$work/latency.txt")
tail -n +$((samples + 1)) "$work/latency.txt" | grep -v never | sort -g >"$work/later.txt" || true
later=$(wc -l <"$work/later.txt")
pickLater() { awk -v q="$1" -v n="$later" 'NR == int((n - 1) * q) + 1 { print; exit }' "$work/later.txt"; }
if [ "$later" -gt 0 ]; then
  echo "the first stroke's first sample: $first ms; the rows after the first: p50 $(pickLater 0.5) ms," \
    "p99 $(pickLater 0.99) ms"
fi
echo "peak rss after the strokes: $(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status") MiB"
# The close saves what is open (as Ctrl+Q does); /usr/bin/time -v gives the
# peak of the whole run, that save included.
kill -TERM "$pid"
wait "$timer" || true
echo "the whole run, the save at the close included: max rss" \
  "$(awk -F': ' '/Maximum resident/ { printf "%.1f", $2 / 1024 }' "$work/time.txt") MiB (/usr/bin/time -v)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
