#!/usr/bin/env bash
# The journals view's and the page-turning view's icon palettes under Xvfb
# (1920x1080, Qt on EGL, llvmpipe), in a fresh home:
#   - the tap that shows a palette: a click on the middle cover of the journals
#     view opens the journal's pages and their palette. From the click, the
#     arrival of each frame the program presents is timed (its line in the
#     TAMBORELLE_GL_UPLOADS report, src/app/GLUploadReport.h, read every
#     millisecond), with that frame's texture uploads (the palette's picture is
#     one); printed: the first frames after the click; the screen 2 s later is
#     kept as /tmp/palettes-pages.png (the picker's as /tmp/palettes-picker.png). The goal: the palette is in the first
#     frame drawn after the tap (60 Hz: within 16.7 ms of the view's change);
#   - page editing with the colour picker and its arc shown (F6), then each
#     view idle with its palette shown: CPU of the whole process over
#     IDLE_SECONDS (10 by default) once it has settled, and IDLE_FRAMES (5)
#     frames drawn with nothing changed (the window hidden and shown again)
#     with their uploads (goal: a palette costs one quad and no upload).
# The load average is printed at the start and the end.
# Usage: bench/compare/palettes.sh [build-dir]   (default build/release)
#
# Measured 2026-12-20 (taskset -c 2-14, load 11-31): page editing with the
# picker and its arc, and both views with their palettes, idle at 0.00 % of a
# core with no frame drawn; shown again, every view's frames upload nothing
# (before, the journals view's title went up again each frame, 2 uploads, and
# the pages view's title, counter and fore-edge blocks, 6). After the tap on a
# cover the first frame came 14.8 ms later with no upload; the page-turning
# view's frames 155-734 ms later (the page opening, 11-13 buffers each); which
# first held the palette the report cannot tell.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24" "$0" "$@"
fi
export QT_XCB_GL_INTEGRATION=xcb_egl
data=$(mktemp -d)
trap 'kill -TERM "${pid:-0}" 2>/dev/null || true; wait "${pid:-0}" 2>/dev/null || true; rm -rf "$data"' EXIT
hz=$(getconf CLK_TCK)
load() { cut -d' ' -f1-3 /proc/loadavg; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
echo "load average at the start: $(load) ($(nproc) processors)"

home=$data/home
mkdir -p "$home"
uploads=$data/uploads
socket=$data/input.sock
: >"$uploads"
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" TAMBORELLE_TEST_INPUT="$socket" TAMBORELLE_GL_UPLOADS="$uploads" \
  "$build/src/tamborelle" >"$data/log" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 600); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "no window"; exit 1; }
xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1080 >/dev/null 2>&1 || true

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# Waits until the process has used under 2 % of a core for 5 s (at most 5 minutes).
settle() {
  local quiet=0 c0 c1 t0
  t0=$(now_ms)
  c0=$(ticks)
  while [ "$quiet" -lt 10 ] && [ $(($(now_ms) - t0)) -lt 300000 ]; do
    sleep 0.5
    c1=$(ticks)
    if [ $(((c1 - c0) * 100 * 2)) -lt $((2 * hz)) ]; then quiet=$((quiet + 1)); else quiet=0; fi
    c0=$c1
  done
}
send() { # line
  python3 - "$socket" "$1" <<'PYTHON'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
f = s.makefile("rw", buffering=1)
f.write(sys.argv[2] + "\n")
f.flush()
print(f.readline().strip())
PYTHON
}
lines() { wc -l <"$uploads"; }
# "frames F, uploads per frame median M, most X" of the report's lines from the given one on.
uploads_from() { # first-line
  tail -n +"$1" "$uploads" | awk '{ print $4 + $6 }' | sort -n |
    awk '{ u[++n] = $1; s += $1 } END { if (n == 0) { print "frames 0"; exit }
      printf "frames %d, uploads per frame median %d, most %d (%d in all)\n", n, u[int((n + 1) / 2)], u[n], s }'
}
idle() { # what
  settle
  local c0 c1 t0 t1 first
  c0=$(ticks); t0=$(date +%s%N)
  first=$(($(lines) + 1))
  sleep "${IDLE_SECONDS:-10}"
  c1=$(ticks); t1=$(date +%s%N)
  awk -v c="$((c1 - c0))" -v hz="$hz" -v ns="$((t1 - t0))" -v what="$1" -v l="$(load)" \
    'BEGIN { printf "%s idle: %.2f %% of one core over %.1f s (load %s)\n", what, 100 * c / hz / (ns / 1e9), ns / 1e9, l }'
  echo "  frames drawn while idle: $(uploads_from "$first")"
  first=$(($(lines) + 1))
  for _ in $(seq 1 "${IDLE_FRAMES:-5}"); do
    xdotool windowunmap --sync "$window" >/dev/null 2>&1 || true
    xdotool windowmap --sync "$window" >/dev/null 2>&1 || true
    sleep 1
  done
  echo "  the unchanged view shown again ${IDLE_FRAMES:-5} times: $(uploads_from "$first")"
}

settle
# Page editing with the colour picker and its arc of icons shown (F6).
xdotool windowfocus --sync "$window" key F6 >/dev/null 2>&1 || true
sleep 1
import -window root /tmp/palettes-picker.png 2>/dev/null && echo "the picker's screen: /tmp/palettes-picker.png" || true
idle "page editing with the colour picker and its arc"
[ "$(send "gopher ShowJournalsView")" = ok ] || { echo "the journals view did not open"; exit 1; }
idle "journals view with its palette"

# The tap on the middle cover, and the frames that follow it: the watcher
# starts first and makes the click itself, so its clock starts at the click.
python3 - "$uploads" <<'PYTHON'
import subprocess, sys, time
path = sys.argv[1]
with open(path) as f:
    seen = len(f.read().splitlines())
arrivals = []
t0 = time.monotonic()
click = subprocess.Popen(["xdotool", "mousemove", "960", "540", "click", "1"])
end = t0 + 3.0
while time.monotonic() < end and len(arrivals) < 6:
    with open(path) as f:
        rows = f.read().splitlines()
    now = (time.monotonic() - t0) * 1000.0
    for row in rows[seen:]:
        arrivals.append((now, row))
    seen = len(rows)
    time.sleep(0.001)
click.wait()
for ms, row in arrivals:
    print("  %7.1f ms after the tap: %s" % (ms, row))
if not arrivals:
    print("  no frame within 3 s of the tap")
PYTHON
sleep 2
import -window root /tmp/palettes-pages.png 2>/dev/null && echo "  the screen 2 s after the tap: /tmp/palettes-pages.png" || true
idle "page-turning view with its palette"
echo "load average at the end: $(load)"
