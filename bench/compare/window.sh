#!/usr/bin/env bash
# The program in its window under Xvfb (1920x1080, Qt on EGL, llvmpipe):
#   - start-up to the first mapped window and to the first drawn frame (the
#     start-up screen's red field gives way to the canvas), median of 5 runs,
#     beside mypaint and krita starting to their first mapped window on the same
#     screen (each with an empty home folder; a peer that is not installed is
#     skipped and said so);
#   - idle CPU of the whole process over 30 s once the page is up (utime + stime
#     from /proc/<pid>/stat), as a percentage of one core, with the threads that
#     used any and how often each woke (context switches from /proc/<pid>/task/*/status):
#     an idle program should neither compute nor wake on a timer.
# Usage: bench/compare/window.sh [build-dir]   (default build/release)
#   IDLE_SECONDS=n   measures idling over n seconds instead of 30.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
program=$build/src/tamborelle
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
export QT_XCB_GL_INTEGRATION=xcb_egl
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export TAMBORELLE_DATA_DIR=$data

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
median_of() { printf '%s\n' "$@" | sort -n | sed -n "$(((${#@} + 1) / 2))p"; }

starts=()
frames=()
for run in 1 2 3 4 5; do
  rm -rf "${data:?}"/*
  t0=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  pid=$!
  window=$(timeout 120 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  t1=$(date +%s%N)
  starts+=($(((t1 - t0) / 1000000)))
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The start-up screen is red (138,18,18) until the first frame is drawn; the
  # canvas is grey (69,69,69) with a faint grain, so a few levels either way.
  until canvas_grey "$(pixel $((X + 8)) $((Y + 8)))"; do
    [ $(($(date +%s%N) - t0)) -lt 120000000000 ] || break
  done
  t2=$(date +%s%N)
  frames+=($(((t2 - t0) / 1000000)))
  if [ "$run" -lt 5 ]; then
    kill -TERM "$pid"; wait "$pid" || true
  fi
done
echo "tamborelle: first window median $(median_of "${starts[@]}") ms, first drawn frame median $(median_of "${frames[@]}") ms (runs: ${frames[*]})"

# A peer started with a home folder of its own, to its first mapped window.
peer_start() {
  local name=$1; shift
  if ! command -v "$1" >/dev/null; then
    echo "$name: not installed, skipped"
    return
  fi
  local times=() home
  for run in 1 2 3 4 5; do
    home=$(mktemp -d)
    t0=$(date +%s%N)
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share "$@" >/dev/null 2>&1 &
    local p=$!
    timeout 120 xdotool search --sync --onlyvisible --pid "$p" >/dev/null || true
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000000)))
    kill -TERM "$p" 2>/dev/null; sleep 1; kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
    rm -rf "$home"
  done
  echo "$name: first window median $(median_of "${times[@]}") ms (runs: ${times[*]})"
}
peer_start mypaint mypaint
peer_start krita krita --nosplash

# Let the shaders load and the first frames settle, then measure idling.
sleep 20
seconds=${IDLE_SECONDS:-30}
ticks=$(getconf CLK_TCK)
read_cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# One line a thread: id, name, processor ticks, context switches.
threads() {
  for task in /proc/"$pid"/task/*; do
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" \
      "$(awk '{print $14 + $15}' "$task/stat")" \
      "$(awk '/^voluntary_ctxt_switches/ {v = $2} /^nonvoluntary_ctxt_switches/ {n = $2} END {print v + n}' "$task/status")"
  done | sort
}
threads >"$data/threads0"
c0=$(read_cpu); t0=$(date +%s%N)
sleep "$seconds"
c1=$(read_cpu); t1=$(date +%s%N)
threads >"$data/threads1"
awk -v c="$((c1 - c0))" -v hz="$ticks" -v ns="$((t1 - t0))" \
  'BEGIN { printf "idle CPU: %.2f %% of one core over %.1f s\n", 100 * c / hz / (ns / 1e9), ns / 1e9 }'
join "$data/threads0" "$data/threads1" | awk -v hz="$ticks" -v s="$seconds" \
  '{ cpu = $6 - $3; wakes = $7 - $4; if (cpu > 0 || wakes > s) printf "  thread %s %s: %.2f %% of one core, %.1f wake-ups a second\n", $1, $2, 100 * cpu / hz / s, wakes / s }'
kill -TERM "$pid"; wait "$pid" || true
