#!/usr/bin/env bash
# One scripted 1,000-sample mouse stroke replayed through XTest (xdotool) into
# this program and into the painting programs installed beside it (mypaint,
# krita), each alone on the same Xvfb screen (1600 x 1000 x 24, llvmpipe) in a
# 1280 x 800 window at the screen's corner, with a home folder of its own. For
# each: the process's CPU seconds over the replay (user + system of all its
# threads from /proc/<pid>/stat, from the first event until it is idle again),
# its peak resident memory (VmHWM) and the time from the last event until it
# is idle (its CPU use stays below 2 % of a core for IDLE_WINDOW seconds; the
# time is up to the start of that window; start-up counts as over after
# START_IDLE_WINDOW quiet seconds, 10 by default). A screenshot of each
# program after the stroke is kept as /tmp/e2e_stroke-<name>.png.
# Brushes: each program's default brush; the 20 px round brush at 10 %
# spacing cannot be chosen from outside in either peer without its own
# scripting, so the figures compare default brushes.
# Usage: bench/compare/e2e_stroke.sh [build-dir]     (PEERS="mypaint krita")
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
peers=${PEERS:-"mypaint krita"}

if [ -z "${TAMBORELLE_E2E_INNER:-}" ]; then
  cmake --build "$build" --target tamborelle >/dev/null
  TAMBORELLE_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build"
fi

export QT_XCB_GL_INTEGRATION=xcb_egl LIBGL_ALWAYS_SOFTWARE=1
hz=$(getconf CLK_TCK)
samples=1000
idle_window=${IDLE_WINDOW:-2}
# Start-up has quiet stretches between its loads: a longer one marks its end.
start_idle_window=${START_IDLE_WINDOW:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 1280x800 xc:white "$work/blank.png"

ticks() { # utime + stime of the process (all threads)
  awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0
}
now() { date +%s.%N; }

# Waits until the process has used less than 2 % of a core for idle_window
# seconds; prints the time that quiet stretch began.
wait_idle() { # pid limit-seconds [quiet-seconds]
  local pid=$1 limit=$2 window=${3:-$idle_window} t0 c0 c1 quiet_since="" deadline
  deadline=$(echo "$(now) + $limit" | bc)
  local step=0.25 budget
  budget=$(echo "$hz * $step * 0.02" | bc -l)
  c0=$(ticks "$pid")
  while (($(echo "$(now) < $deadline" | bc))); do
    t0=$(now)
    sleep $step
    c1=$(ticks "$pid")
    if (($(echo "$c1 - $c0 <= $budget" | bc -l))); then
      [ -z "$quiet_since" ] && quiet_since=$t0
      if (($(echo "$(now) - $quiet_since >= $window" | bc -l))); then
        echo "$quiet_since"
        return 0
      fi
    else
      quiet_since=""
    fi
    c0=$c1
  done
  echo "never"
}

# The stroke: 1,000 samples left to right from a quarter to 0.65 of the
# window's width (inside every program's canvas) with a gentle wave, 4 ms apart, as one xdotool command line.
stroke_command() { # window-x window-y width height
  awk -v x=$1 -v y=$2 -v w=$3 -v h=$4 -v n=$samples 'BEGIN {
    printf "mousemove %d %d mousedown 1", x + w * 0.25, y + h * 0.5
    for (i = 0; i < n; i++) {
      t = i / (n - 1)
      printf " mousemove %d %d sleep 0.004", x + w * (0.25 + 0.4 * t), y + h * (0.5 + 0.08 * sin(6.2832 * t))
    }
    printf " mouseup 1\n"
  }'
}

largest_window() { # pid
  local best="" area=0 w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ $((WIDTH * HEIGHT)) -gt "$area" ]; then
      area=$((WIDTH * HEIGHT))
      best=$w
    fi
  done
  echo "$best"
}

run_one() { # name command...
  local name=$1; shift
  local home=$work/home-$name
  mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    "$@" >"$work/$name.log" 2>&1 &
  local pid=$! window=""
  for _ in $(seq 1 600); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  if [ -z "$window" ]; then
    printf '%-10s no window (not scriptable here)\n' "$name"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return
  fi
  # Start-up over (splash screens gone): idle, then the largest window is the main one.
  if [ "$(wait_idle "$pid" 400 "$start_idle_window")" = never ]; then
    printf '%-10s never idle after start-up\n' "$name"
  fi
  window=$(largest_window "$pid")
  xdotool windowsize "$window" 1280 800 windowmove "$window" 0 0 >/dev/null 2>&1 || true
  wait_idle "$pid" 120 "$start_idle_window" >/dev/null
  sleep 1
  local before after t_last t_idle
  before=$(ticks "$pid")
  xdotool $(stroke_command 0 0 1280 800)
  t_last=$(now)
  xdotool mousemove 1590 990
  t_idle=$(wait_idle "$pid" 120)
  after=$(ticks "$pid")
  import -window root "$work/$name.png" 2>/dev/null || true
  cp "$work/$name.png" "/tmp/e2e_stroke-$name.png" 2>/dev/null || true
  local hwm
  hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
  local to_idle=never
  [ "$t_idle" != never ] && to_idle=$(echo "x = $t_idle - $t_last; if (x < 0) x = 0; x" | bc -l)
  printf '%-10s cpu %6.2f s   peak rss %7.1f MiB   last event to idle %s s\n' "$name" \
    "$(echo "($after - $before) / $hz" | bc -l)" "$(echo "$hwm / 1024" | bc -l)" "$(printf '%.2f' "$to_idle" 2>/dev/null || echo "$to_idle")"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

echo "1,000-sample XTest stroke, 1280 x 800 window on Xvfb 1600 x 1000, default brushes"
TAMBORELLE_PACKAGE_DIR=$root/assets run_one tamborelle "$build/src/tamborelle"
for peer in $peers; do
  if command -v "$peer" >/dev/null; then
    run_one "$peer" "$peer" "$work/blank.png"
  else
    printf '%-10s not installed\n' "$peer"
  fi
done
