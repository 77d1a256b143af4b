#!/usr/bin/env bash
# The program in its window under Xvfb (1920x1080, Qt on EGL, llvmpipe):
#   - start-up to the first mapped window, median of 5 runs (xdotool search --sync);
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

starts=()
for run in 1 2 3 4 5; do
  t0=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  pid=$!
  xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
  t1=$(date +%s%N)
  starts+=($(((t1 - t0) / 1000000)))
  if [ "$run" -lt 5 ]; then
    kill -TERM "$pid"; wait "$pid" || true
  fi
done
median=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p)
echo "start-up to the first window: median ${median} ms (runs: ${starts[*]})"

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
