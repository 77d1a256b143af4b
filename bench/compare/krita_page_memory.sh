#!/usr/bin/env bash
# Krita's peak resident memory beside ours (bench/compare/dab_stroke_vs_mypaint.sh MEMORY=1): a new
# empty 4096 x 3072 RGBA 8-bit image (--new-image), idle, then STROKES (200) mouse strokes across
# its canvas with the default brush, drawn through xdotool on Xvfb. Krita is not in
# tools/packages.txt (it is large and optional): `apt-get install -y krita` first; without it the
# script says so and stops. VmHWM of Krita's process is printed once the image is shown and the
# process is quiet, and again after the strokes. Runs on CORES (taskset, 2-14 by default).
# Usage: bench/compare/krita_page_memory.sh
set -euo pipefail
command -v krita >/dev/null || { echo "krita is not installed (apt-get install -y krita)"; exit 0; }
if [ -z "${KRITA_MEMORY_INNER:-}" ]; then
  KRITA_MEMORY_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" "$0"
fi
cores=${CORES:-2-14}
strokes=${STROKES:-200}
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) (krita on cores $cores)"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work" taskset -c "$cores" \
  krita --nosplash --new-image RGBA,U8,4096,3072 >"$work/log.txt" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 240); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "no window"; tail -20 "$work/log.txt"; exit 1; }
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
settle() {
  local quiet=0 last now
  last=$(ticks)
  for _ in $(seq 1 240); do
    sleep 0.5
    now=$(ticks)
    if [ $((now - last)) -le $((hz / 50)) ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
    [ $quiet -ge 6 ] && break
  done
}
sleep 3
settle
hwm() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
echo "empty 4096 x 3072 image, idle: peak rss $(hwm) MiB"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --pid "$pid" | head -1)" 2>/dev/null || true
# Strokes across the middle of the screen (the canvas), each a little lower than the last.
for s in $(seq 0 $((strokes - 1))); do
  y=$((300 + (s % 50) * 8))
  xdotool mousemove 350 "$y" mousedown 1
  for x in $(seq 400 100 1200); do
    xdotool mousemove "$x" $((y + (x / 100 % 2) * 30))
  done
  xdotool mouseup 1
done
settle
[ -z "${KRITA_SHOT:-}" ] || import -window root "$KRITA_SHOT" 2>/dev/null || true
echo "after $strokes strokes: peak rss $(hwm) MiB"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
