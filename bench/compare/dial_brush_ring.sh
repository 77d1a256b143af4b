#!/usr/bin/env bash
# The dial's brush ring in page editing: the program's CPU milliseconds per
# second (utime + stime of the process) over SECONDS_EACH seconds (5 by default)
# with the page idle and no ring, with the brush ring shown and unchanged, and
# with the dial turning at RATE events a second (60 by default: a wheel notch
# with Alt each 1/60 s, one ring layout, one ring pass and one frame each),
# then the CPU milliseconds per turning event against the 16.6 ms of a frame
# at 60 Hz. An unchanged ring must cost about what no ring costs: it draws
# nothing new (one quad when a frame is drawn at all). The program runs on
# Xvfb (1920 x 1080 x 24, llvmpipe) in a window of that size with a home of
# its own, pinned to CORES (0-3 by default). The load average is printed
# beside the figures (the machine may be busy).
# Measured 2026-12-20 (15 processors, the program on cores 0-3, Mesa llvmpipe,
# load average 16-21 from other builds): idle 0 CPU ms/s, the ring shown and
# unchanged 0 (no frame is drawn), turning 754 CPU ms/s with 300 events in
# 36 s (xdotool delivered about 8 notches a second, not 60), 91.5 CPU ms per
# event: each event draws a whole 1920 x 1080 frame (the page's composite
# with it), well over the 16.6 ms of a frame.
# Again on the same day, the program on cores 10-13, load average 55-65: idle
# 0, the ring shown and unchanged 2, turning 205 CPU ms per event. A profile of
# the turning (perf, 200 events) puts 93 % of the process's time in llvmpipe's
# four rasterizer threads and 3 % in Qt's render thread: the cost is the whole
# frame drawn again for each event, not the ring's pass or its readout.
# With partial frames (the ring's part drawn over a copy of the last frame),
# cores 10-13, TURN_AT="16 900" (the pointer on the editing bar; Alt over the
# page shows the dropper's loupe, which draws whole frames), load average 17:
# 147 CPU ms per event, 140 of 325 frames partial: each step also replaces
# the papers palette's paper, whose swatch and overlay draw whole frames.
# Still over the budget.
# With a step that keeps the papers palette's paper (same cores and pointer,
# load average 17-30): 84 CPU ms per event, 414 of 441 frames partial, the
# ring unchanged 0. A profile puts most of the rest in llvmpipe's rasterizer
# threads (one small shader about a third of it, the toolkit's whole-window
# composite by its look) and the frame's trip to the X server; a frame and a
# half is drawn per event.
# RING=color (load 22-27): 178 CPU ms per event, all 496 frames whole (the
# wells, picker and brush follow the colour). RING=navigation (load 16-22):
# 175 per zoom step, 470 frames, all whole; the same notches with Control 142
# per notch, 409 frames: the page's re-composite costs the same per frame.
# With a step's frame requests held until the ring is new (one frame per
# event), load average 47-86: brush 56 CPU ms per event (301 frames, 299
# partial), colour 121 (372 frames, whole), navigation 97 per zoom step (301
# frames) against 111 per Control notch (368 frames).
# RING=color measures the colour ring instead (the HSB item, the hue turning)
# and RING=navigation the navigation ring (the zoom turning), which also
# measures the same number of wheel notches with Control (the view's own zoom)
# so that the dial's canvas re-composite per zoom step stands beside the
# wheel's.
# Usage: [RING=brush|color|navigation] bench/compare/dial_brush_ring.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}

if [ -z "${TAMBORELLE_RING_INNER:-}" ]; then
  cmake --build "$build" --target tamborelle >/dev/null
  TAMBORELLE_RING_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24" "$0" "$build"
fi

cores=${CORES:-0-3}
seconds=${SECONDS_EACH:-5}
rate=${RATE:-60}
threads=$(taskset -c "$cores" nproc)
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home"
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# "<frames drawn> <of them, frames that redrew only the changed part>" (the test socket).
frames() {
  python3 -c 'import socket,sys
s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); s.sendall(b"query FrameCounts\n")
print(s.makefile().readline().strip())' "$work/input.sock" 2>/dev/null || echo "? ?"
}

env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work" TAMBORELLE_DEBUG_OUTPUT=1 \
  TAMBORELLE_TEST_INPUT="$work/input.sock" \
  TAMBORELLE_PACKAGE_DIR="$root/assets" QT_XCB_GL_INTEGRATION=xcb_egl LIBGL_ALWAYS_SOFTWARE=1 \
  LP_NUM_THREADS="$threads" taskset -c "$cores" "$build/src/tamborelle" >"$work/log.txt" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 600); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "no window"; cat "$work/log.txt"; exit 1; }
xdotool windowsize "$window" 1920 1080 windowmove "$window" 0 0
# Quiet: the process used at most a hundredth of a second in each of 10 half seconds.
settle() {
  local quiet=0 last now
  last=$(ticks)
  for _ in $(seq 1 600); do
    sleep 0.5
    now=$(ticks)
    if [ $((now - last)) -le $((hz / 100)) ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
    [ $quiet -ge 10 ] && break
  done
}
# CPU milliseconds per second over the phase's seconds, while "$@" runs (or sleeps).
measure() {
  local before after
  before=$(ticks)
  if [ $# -gt 0 ]; then "$@"; else sleep "$seconds"; fi
  after=$(ticks)
  echo $(((after - before) * 1000 / hz / seconds))
}
ring=${RING:-brush}
case "$ring" in
  brush) prefix="BrushRing: " first="BrushRing: Diameter" ;;
  color) prefix="ColorRing: " first="ColorRing: H: " ;;
  navigation) prefix="NavigationRing: " first="NavigationRing: zoom" ;;
  *) echo "RING is brush, color or navigation"; exit 2 ;;
esac
# The notches of one phase with the modifier held (alt: the dial; ctrl: the view's zoom).
turn() {
  local modifier=${1:-alt}
  local keys="keydown $modifier" n=$((rate * seconds)) gap
  gap=$(awk -v r="$rate" 'BEGIN { printf "%.4f", 1 / r }')
  # Ten notches forward, ten back: the diameter never reaches its end, so
  # every notch changes the ring (and its readout line).
  for i in $(seq 1 "$n"); do
    if [ $(((i - 1) / 10 % 2)) -eq 0 ]; then keys="$keys click 4 sleep $gap"; else keys="$keys click 5 sleep $gap"; fi
  done
  xdotool mousemove ${TURN_AT:-1400 800} $keys keyup "$modifier"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) processors; the program on cores $cores)"
settle
idle=$(measure)
# The item: Navigation is current after the install (its ring shows at the
# first turn); Brush and HSB lie one and three before it. Notches back with
# the button pressed (Shift), one at a time until the log names the ring.
for _ in $(seq 1 14); do
  grep -q "$first" "$work/log.txt" && break
  if [ "$ring" = navigation ]; then
    xdotool mousemove 1400 800 keydown alt click 4 sleep 0.1 click 5 keyup alt
  else
    xdotool mousemove 1400 800 keydown alt keydown shift click 5 keyup shift keyup alt
  fi
  for _ in $(seq 1 10); do grep -q "$first" "$work/log.txt" && break; sleep 0.2; done
done
grep -q "$first" "$work/log.txt" || { echo "no $ring ring"; tail -20 "$work/log.txt"; exit 1; }
settle
shown=$(measure)
before=$(grep -c "$prefix" "$work/log.txt")
framesBefore=$(frames)
start_ticks=$(ticks)
start_ns=$(date +%s%N)
turn
sleep 1
used=$((($(ticks) - start_ticks) * 1000 / hz))
took=$((($(date +%s%N) - start_ns) / 1000000))
after=$(grep -c "$prefix" "$work/log.txt")
framesAfter=$(frames)
import -window root "/tmp/dial_${ring}_ring.png" 2>/dev/null || true
events=$((after - before))
echo "CPU ms per second: page idle $idle, $ring ring shown and unchanged $shown," \
  "dial turning $((used * 1000 / took)) ($events events in $took ms, asked for $rate a second)"
echo "CPU ms per turning event: $(awk -v u="$used" -v e="$events" 'BEGIN { printf "%.1f", u / (e > 0 ? e : 1) }')" \
  "(a frame at 60 Hz has 16.6)"
read -r f0 p0 <<<"$framesBefore"
read -r f1 p1 <<<"$framesAfter"
echo "frames while turning: $((f1 - f0)), of them partial (the ring's part over the last frame): $((p1 - p0))"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$ring" = navigation ]; then
  # The same notches with Control: the view's zoom by the wheel, no ring.
  settle
  framesBefore=$(frames)
  start_ticks=$(ticks)
  turn ctrl
  sleep 1
  used=$((($(ticks) - start_ticks) * 1000 / hz))
  framesAfter=$(frames)
  read -r f0 p0 <<<"$framesBefore"
  read -r f1 p1 <<<"$framesAfter"
  echo "wheel with Control, the same $((rate * seconds)) notches: CPU ms per notch" \
    "$(awk -v u="$used" -v e="$((rate * seconds))" 'BEGIN { printf "%.1f", u / e }'), frames $((f1 - f0))"
  echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
fi
