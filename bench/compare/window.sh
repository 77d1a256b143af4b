#!/usr/bin/env bash
# The program in its window under Xvfb (1920x1080, Qt on EGL, llvmpipe):
#   - start-up to the first mapped window and to the first drawn frame (the
#     start-up screen's red field gives way to the canvas grey beside the page),
#     beside mypaint and krita starting to their first mapped window on the same
#     screen (a peer that is not installed is skipped and said so). Each program
#     gets a fresh home folder every round (so its caches, the GL driver's shader
#     cache among them, and settings start empty) and starts twice in it: the
#     first start is a new user's, the second finds the caches and settings the
#     first left. The programs take turns, round by round (ours, then each peer,
#     RUNS rounds, 5 by default), so a busy machine weighs on all alike; median,
#     least and most of each;
#   - idle CPU of the whole process once the page is up and start-up has settled
#     (it has used under 2 % of a core for SETTLE_SECONDS, 5 by default):
#     utime + stime from /proc/<pid>/stat over IDLE_SECONDS (10 by default), as
#     a percentage of one core, with the threads that used any and how often each
#     woke (context switches from /proc/<pid>/task/*/status): an idle program
#     should neither compute nor wake on a timer (goal: under 1 % of a core);
#   - uploads per frame: the program writes, for every frame it presents, the
#     number of uploads from the CPU into GL buffers and textures its context
#     made for that frame (TAMBORELLE_GL_UPLOADS, src/app/GLUploadReport.h).
#     Printed: the frames drawn up to settling and their uploads per frame
#     (median, most), and the frames drawn while idle with their uploads; then
#     IDLE_FRAMES (5 by default) frames the program is made to draw with nothing
#     changed (its window hidden and shown again), whose uploads are the idle
#     frame's figure (goal: none).
# The load average (/proc/loadavg) is printed at the start, with each round and
# at the end, since the figures mean little on a busy machine without it.
# Usage: bench/compare/window.sh [build-dir]   (default build/release)
#   RUNS=0 measures idling only; WINDOW_SIZE=800x900 idles in a window of
#   that size.
#
# Measured 2026-12-20 (RUNS=0, taskset -c 2-14, load 10-33): 1920x1080 with the
# app bar's halos: idle 0.10 % of one core, idle frames without uploads;
# WINDOW_SIZE=800x900 with the materials palette: 156 % of a core, ~50 frames
# a second, while the palette held the frame open; since, 0.00 %, no frame
# drawn while idle, idle frames without uploads.
#
# Measured 2026-12-19 (RUNS=0, 15 processors, Mesa llvmpipe, load average 18-32
# from other builds): idle CPU 0.05-0.10 % of one core (goal under 1 %), one
# thread waking 3-4 times a second, no frame drawn while idle. Idle frames
# (the window hidden and shown 5 times): before quads and mattes drawn again
# were found in the buffers that held them, 12 frames with 4-6 buffer uploads
# each (54 in all: two pasteboard quads, the page matte's quad and its
# constants, whose random value was drawn anew every frame); after, 9 frames
# with 2 uploads in all (median 0), the brush cursor's when the pointer is over
# the window shown again.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
program=$build/src/tamborelle
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24" "$0" "$@"
fi
export QT_XCB_GL_INTEGRATION=xcb_egl
runs=${RUNS:-5}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
hz=$(getconf CLK_TCK)
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average at the start: $(load) ($(nproc) processors)"

# The colour of one screen pixel as "r,g,b".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}
canvas_grey() {
  local r g b
  IFS=, read -r r g b <<<"$1"
  [ -n "$b" ] && [ $((r - 69)) -le 4 ] && [ $((69 - r)) -le 4 ] && [ "$r" = "$g" ] && [ "$g" = "$b" ]
}
# "median (least..most)" of the numbers given.
summary() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "median %d ms (%d..%d)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The first mapped window of the process, looked for every 50 ms for at most
# 120 s (xdotool's own --sync looks every half second, too coarse here).
first_window() { # pid
  local w="" until=$(($(now_ms) + 120000))
  while [ -z "$w" ] && [ "$(now_ms)" -lt "$until" ]; do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1 || true)
    [ -n "$w" ] || sleep 0.05
  done
  echo "$w"
}

# A home folder of its own for a program: the folders it is told to use.
home_env() { # home
  echo HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_DATA_HOME="$1/.local/share" XDG_CACHE_HOME="$1/.cache"
}

# Our program in the given home to its first window and first drawn frame;
# appends to the lists named; leaves the process running as $pid.
ours_start() { # home window-list frame-list
  local t0 t1 t2 window
  t0=$(now_ms)
  # shellcheck disable=SC2046
  env $(home_env "$1") "$program" >/dev/null 2>&1 &
  pid=$!
  window=$(first_window "$pid")
  t1=$(now_ms)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The start-up screen is red (138,18,18) until the first frame is drawn; the
  # canvas is grey (69,69,69) with a faint grain, so a few levels either way.
  until canvas_grey "$(pixel $((X + 8)) $((Y + 8)))"; do
    [ $(($(now_ms) - t0)) -lt 120000 ] || break
  done
  t2=$(now_ms)
  eval "$2+=($((t1 - t0))); $3+=($((t2 - t0)))"
}

# A peer in the given home to its first mapped window; appends to the list
# named, and ends the peer.
peer_start() { # home list command...
  local home=$1 list=$2 t0 t1 p
  shift 2
  t0=$(now_ms)
  # shellcheck disable=SC2046
  env $(home_env "$home") "$@" >/dev/null 2>&1 &
  p=$!
  first_window "$p" >/dev/null
  t1=$(now_ms)
  eval "$list+=($((t1 - t0)))"
  kill -TERM "$p" 2>/dev/null || true; sleep 1; kill -KILL "$p" 2>/dev/null || true
  wait "$p" 2>/dev/null || true
}

peers=()
command -v mypaint >/dev/null && peers+=(mypaint) || echo "mypaint: not installed, skipped"
command -v krita >/dev/null && peers+=(krita) || echo "krita: not installed, skipped"
peer_command() {
  case $1 in
    mypaint) echo mypaint ;;
    krita) echo krita --nosplash ;;
  esac
}

ours_window1=(); ours_frame1=(); ours_window2=(); ours_frame2=()
for peer in "${peers[@]}"; do eval "${peer}_1=(); ${peer}_2=()"; done
for run in $(seq 1 "$runs"); do
  home=$data/tamborelle-$run
  mkdir -p "$home"
  ours_start "$home" ours_window1 ours_frame1
  kill -TERM "$pid"; wait "$pid" || true
  ours_start "$home" ours_window2 ours_frame2
  kill -TERM "$pid"; wait "$pid" || true
  line="round $run: tamborelle ${ours_window1[-1]} / ${ours_frame1[-1]} ms, again ${ours_window2[-1]} / ${ours_frame2[-1]} ms"
  for peer in "${peers[@]}"; do
    home=$data/$peer-$run
    mkdir -p "$home"
    # shellcheck disable=SC2046
    peer_start "$home" "${peer}_1" $(peer_command "$peer")
    # shellcheck disable=SC2046
    peer_start "$home" "${peer}_2" $(peer_command "$peer")
    eval "line+=\"; $peer \${${peer}_1[-1]} ms, again \${${peer}_2[-1]} ms\""
  done
  echo "$line (load $(load))"
done
if [ "$runs" -gt 0 ]; then
echo "first start (fresh home):"
echo "  tamborelle: first window $(summary "${ours_window1[@]}"), first drawn frame $(summary "${ours_frame1[@]}")"
for peer in "${peers[@]}"; do
  eval "echo \"  $peer: first window \$(summary \"\${${peer}_1[@]}\")\""
done
echo "second start (the same home again):"
echo "  tamborelle: first window $(summary "${ours_window2[@]}"), first drawn frame $(summary "${ours_frame2[@]}")"
for peer in "${peers[@]}"; do
  eval "echo \"  $peer: first window \$(summary \"\${${peer}_2[@]}\")\""
done
fi

# Idling: the program once more in a fresh home, left to settle on its page.
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# shellcheck disable=SC2034  # filled by name in ours_start
idle_window=(); idle_frame=()
mkdir -p "$data/tamborelle-idle"
uploads=$data/uploads
: >"$uploads"
export TAMBORELLE_GL_UPLOADS=$uploads
ours_start "$data/tamborelle-idle" idle_window idle_frame
unset TAMBORELLE_GL_UPLOADS
# WINDOW_SIZE=<width>x<height>: the idle window is made that size first (one
# under 0.3 of the app bar's width rule shows the materials palette in place
# of the bar's two halos).
if [ -n "${WINDOW_SIZE:-}" ]; then
  sized=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  xdotool windowsize --sync "$sized" "${WINDOW_SIZE%x*}" "${WINDOW_SIZE#*x}" >/dev/null 2>&1 || true
  echo "window made ${WINDOW_SIZE}"
fi
# "frames F, uploads per frame median M, most X (buffers B, textures T)" of the
# report's lines from the first given (1-based) to the end.
uploads_from() { # first-line
  local sums
  sums=$(tail -n +"$1" "$uploads" | awk '{ b += $4; t += $6 } END { printf "%d %d", b, t }')
  tail -n +"$1" "$uploads" | awk '{ print $4 + $6 }' | sort -n | awk -v sums="$sums" '
    { u[++n] = $1 }
    END {
      if (n == 0) { print "frames 0"; exit }
      split(sums, s, " ")
      printf "frames %d, uploads per frame median %d, most %d (buffers %d, textures %d in all)\n", n, u[int((n + 1) / 2)], u[n], s[1], s[2]
    }'
}
lines() { wc -l <"$uploads"; }
settle=${SETTLE_SECONDS:-5}
t_start=$(now_ms)
quiet=0
c0=$(ticks)
while [ "$quiet" -lt $((settle * 2)) ] && [ $(($(now_ms) - t_start)) -lt 300000 ]; do
  sleep 0.5
  c1=$(ticks)
  # Under 2 % of a core over half a second.
  if [ $(((c1 - c0) * 100 * 2)) -lt $((2 * hz)) ]; then quiet=$((quiet + 1)); else quiet=0; fi
  c0=$c1
done
echo "idle: settled $(($(now_ms) - t_start)) ms after the first drawn frame (${idle_frame[0]} ms after start)"
echo "uploads up to settling: $(uploads_from 1)"
idle_first=$(($(lines) + 1))
seconds=${IDLE_SECONDS:-10}
# One line a thread: id, name, processor ticks, context switches.
threads() {
  for task in /proc/"$pid"/task/*; do
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" \
      "$(awk '{print $14 + $15}' "$task/stat")" \
      "$(awk '/^voluntary_ctxt_switches/ {v = $2} /^nonvoluntary_ctxt_switches/ {n = $2} END {print v + n}' "$task/status")"
  done | sort
}
# Nanoseconds on a processor of all the threads (the scheduler's own count,
# finer than the ticks of /proc/<pid>/stat).
run_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
threads >"$data/threads0"
c0=$(ticks); r0=$(run_ns); t0=$(date +%s%N)
sleep "$seconds"
c1=$(ticks); r1=$(run_ns); t1=$(date +%s%N)
threads >"$data/threads1"
awk -v c="$((c1 - c0))" -v hz="$hz" -v ns="$((t1 - t0))" -v l="$(load)" \
  'BEGIN { printf "idle CPU: %.2f %% of one core over %.1f s (%d ticks of 1/%d s; load %s)\n", 100 * c / hz / (ns / 1e9), ns / 1e9, c, hz, l }'
# Some kernels (and sandboxes) keep no count there: all zeros.
[ "$r1" -gt 0 ] || echo "  (no scheduler's count (schedstat) on this kernel)"
[ "$r1" -gt 0 ] && awk -v r="$((r1 - r0))" -v ns="$((t1 - t0))" \
  'BEGIN { printf "  by the scheduler'"'"'s count (schedstat): %.4f %% of one core (%.2f ms on a processor)\n", 100 * r / ns, r / 1e6 }'
join "$data/threads0" "$data/threads1" | awk -v hz="$hz" -v s="$seconds" \
  '{ cpu = $6 - $3; wakes = $7 - $4; if (cpu > 0 || wakes > s) printf "  thread %s %s: %.2f %% of one core, %.1f wake-ups a second\n", $1, $2, 100 * cpu / hz / s, wakes / s }'
echo "uploads while idle: $(uploads_from "$idle_first")"
# Idle frames: the window hidden and shown again asks the program for its
# unchanged page once more.
redraw_first=$(($(lines) + 1))
for _ in $(seq 1 "${IDLE_FRAMES:-5}"); do
  shown=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  xdotool windowunmap --sync "$shown" >/dev/null 2>&1 || true
  xdotool windowmap --sync "$shown" >/dev/null 2>&1 || true
  sleep 1
done
echo "idle frames (the unchanged page shown again ${IDLE_FRAMES:-5} times): $(uploads_from "$redraw_first")"
kill -TERM "$pid"; wait "$pid" || true
echo "load average at the end: $(load)"
