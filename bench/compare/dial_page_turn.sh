#!/usr/bin/env bash
# The rotary dial in the pages view: from a wheel notch with Alt held to the
# page turn's first frame on the screen, p50 and p99 over TURNS turns (50 by
# default: 100 notches, two to a page at 10 degrees a notch and 20 a page), and
# whether the screen stayed still after each turn's first notch (the dial
# resting between steps draws nothing). The program runs on Xvfb
# (1600 x 1000 x 24, llvmpipe) in a 1280 x 800 window at the screen's corner
# with a home folder of its own, pinned to CORES (0-3 by default); a first
# start makes the journal and is ended, the second starts in the journals view
# and a click opens the journal's pages.
# dial_page_turn_probe.c sends the notches (XTest) and reads the screen back.
# The load average is printed beside the figures (the machine may be busy).
# Measured 2026-12-19 (15 processors, the program on cores 0-3, Mesa llvmpipe,
# load average 16-19 from other builds): 50 turns, p50 83 ms, p99 116 ms, max
# 121 ms; no first notch changed the screen (0 of 50).
# Usage: bench/compare/dial_page_turn.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}

if [ -z "${TAMBORELLE_DIAL_INNER:-}" ]; then
  cmake --build "$build" --target tamborelle >/dev/null
  mkdir -p "$build/compare"
  cc -O2 -std=c11 -o "$build/compare/dial_page_turn_probe" "$root/bench/compare/dial_page_turn_probe.c" -lX11 -ldl
  TAMBORELLE_DIAL_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" "$0" "$build"
fi

cores=${CORES:-0-3}
turns=${TURNS:-50}
rest=${REST_MS:-300}
threads=$(taskset -c "$cores" nproc)
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home"

start() {
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work" \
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
  xdotool windowsize "$window" 1280 800 windowmove "$window" 0 0
  # Ready when the process has been quiet for 5 s.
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
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) processors; the program on cores $cores)"
start
kill -TERM "$pid"
wait "$pid" || true
prefs="$home/.local/share/tamborelle/PersistentUserPreferences.xml"
sed -i 's|<CurrentJPVstate>4</CurrentJPVstate>|<CurrentJPVstate>0</CurrentJPVstate>|' "$prefs"
start
# The journals view: a click on the cover in the middle opens the journal's pages.
xdotool mousemove 640 400 click 1
sleep 3
"$build/compare/dial_page_turn_probe" 0 0 1280 800 "$turns" 4 "$rest" >"$work/turns.txt"
import -window root /tmp/dial_page_turn.png 2>/dev/null || true
moved=$(grep -c moved "$work/turns.txt" || true)
never=$(grep -c never "$work/turns.txt" || true)
{ grep -v 'never\|moved' "$work/turns.txt" || true; } | sort -g >"$work/sorted.txt"
count=$(wc -l <"$work/sorted.txt")
pick() { awk -v q="$1" -v n="$count" 'NR == int((n - 1) * q) + 1 { print; exit }' "$work/sorted.txt"; }
echo "$count turns shown ($never never within 2 s); first notches that changed the screen: $moved of $turns"
echo "from the turn's second notch to its first frame: p50 $(pick 0.5) ms, p99 $(pick 0.99) ms," \
  "max $(tail -1 "$work/sorted.txt") ms"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
