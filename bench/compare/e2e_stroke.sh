#!/usr/bin/env bash
# One scripted 1,000-sample stroke replayed into this program and into the
# painting programs installed beside it (mypaint, krita), each alone on the same
# Xvfb screen (1600 x 1000 x 24, llvmpipe) in a 1280 x 800 window at the
# screen's corner, with a home folder of its own. The stroke: left to right
# from a quarter to 0.65 of the window's width with a gentle wave, samples 4 ms
# apart. The peers get it as mouse events through XTest (xdotool); this program
# gets it twice, as "tamborelle-pen" through its scripted pen socket
# (TAMBORELLE_TEST_INPUT: tablet events with pressure PEN_PRESSURE, 1 by
# default, "ramp" for 0.1 rising to 1 and falling back) and as
# "tamborelle-mouse" through XTest like the peers. For each: the process's CPU
# seconds over the replay (user + system of all its threads from
# /proc/<pid>/stat, from the first event until it is idle again), its peak
# resident memory (VmHWM, start-up included) and the time from the last event
# until it is idle (its CPU use stays below 2 % of a core for IDLE_WINDOW
# seconds; the time is up to the start of that window; start-up counts as over
# after START_IDLE_WINDOW quiet seconds, 10 by default). The programs take
# turns, ROUNDS rounds (3 by default), so a busy machine weighs on all alike;
# each run's figures, then the median, least and most of each, with the load
# average (/proc/loadavg) of every run, the replay's length and how many pixels
# of the band the stroke crossed it changed on the screen (none: the stroke went
# nowhere). A screenshot of each program after its last stroke is kept as
# /tmp/e2e_stroke-<name>.png.
# Brushes: each program's default brush (this program's first Brush preset,
# "Hard Detail Brush": 22 across at full pressure, 5 % spacing, size with
# pressure); the 20 px round brush at 10 % spacing cannot be chosen from outside
# in any of them without its own scripting, so the figures compare default brushes.
# Usage: bench/compare/e2e_stroke.sh [build-dir]     (PEERS="mypaint krita")
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
peers=${PEERS:-"mypaint krita"}

if [ -z "${TAMBORELLE_E2E_INNER:-}" ]; then
  cmake --build "$build" --target tamborelle >/dev/null
  TAMBORELLE_E2E_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" "$0" "$build"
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
# window's width (inside every program's canvas) with a gentle wave, 4 ms apart.
# As one xdotool command line:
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
# As pen lines for the program's scripted pen socket (window coordinates), one a
# sample, then the release; the client waits for each answer, then 4 ms.
pen_lines() { # width height
  awk -v w=$1 -v h=$2 -v n=$samples -v p="${PEN_PRESSURE:-1}" 'BEGIN {
    for (i = 0; i < n; i++) {
      t = i / (n - 1)
      q = p == "ramp" ? 0.1 + 0.9 * (1 - (2 * t - 1 < 0 ? 1 - 2 * t : 2 * t - 1)) : p
      printf "pen %s %d %d %.3f\n", i == 0 ? "press" : "move", w * (0.25 + 0.4 * t), h * (0.5 + 0.08 * sin(6.2832 * t)), q
    }
    printf "pen release %d %d\n", w * 0.65, h * 0.5
  }'
}
pen_replay() { # socket lines-file
  python3 - "$1" "$2" <<'PYTHON'
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
f = s.makefile("rw", buffering=1)
for line in open(sys.argv[2]):
    f.write(line)
    f.flush()
    reply = f.readline().strip()
    if reply != "ok":
        sys.exit("pen socket answered %r to %r" % (reply, line.strip()))
    time.sleep(0.004)
PYTHON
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

# The figures of every run, one line each: name cpu-seconds rss-mib to-idle load.
results=$work/results

run_one() { # name input(xtest|pen) command...
  local name=$1 input=$2; shift 2
  local home=$work/home-$name
  rm -rf "$home" "$work/pen.sock"
  mkdir -p "$home"
  local socket_env=()
  [ "$input" = pen ] && socket_env=(TAMBORELLE_TEST_INPUT="$work/pen.sock")
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" "${socket_env[@]}" "$@" >"$work/$name.log" 2>&1 &
  local pid=$! window=""
  for _ in $(seq 1 600); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  if [ -z "$window" ]; then
    printf '%-17s no window (not scriptable here)\n' "$name"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return
  fi
  # Start-up over (splash screens gone): idle, then the largest window is the main one.
  if [ "$(wait_idle "$pid" 400 "$start_idle_window")" = never ]; then
    printf '%-17s never idle after start-up\n' "$name"
  fi
  window=$(largest_window "$pid")
  xdotool windowsize "$window" 1280 800 windowmove "$window" 0 0 >/dev/null 2>&1 || true
  wait_idle "$pid" 120 "$start_idle_window" >/dev/null
  sleep 1
  local before after t_first t_last t_idle
  if [ "$input" = pen ]; then
    pen_lines 1280 800 >"$work/pen.txt"
    xdotool mousemove 1590 990
  fi
  import -window root "$work/$name-before.png" 2>/dev/null || true
  t_first=$(now)
  before=$(ticks "$pid")
  if [ "$input" = pen ]; then
    pen_replay "$work/pen.sock" "$work/pen.txt"
  else
    xdotool $(stroke_command 0 0 1280 800)
  fi
  t_last=$(now)
  xdotool mousemove 1590 990
  t_idle=$(wait_idle "$pid" 120)
  after=$(ticks "$pid")
  import -window root "$work/$name.png" 2>/dev/null || true
  cp "$work/$name.png" "/tmp/e2e_stroke-$name.png" 2>/dev/null || true
  # What the stroke changed: pixels of the band it crossed that differ from the
  # screenshot before it (a stroke that went nowhere changes none).
  local changed
  changed=$(compare -metric AE -fuzz 10% "$work/$name-before.png[768x320+256+240]" \
    "$work/$name.png[768x320+256+240]" null: 2>&1 | awk '{ print int($1) }' || true)
  local hwm cpu rss to_idle=never replay
  replay=$(printf '%.2f' "$(echo "$t_last - $t_first" | bc -l)")
  hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
  [ "$t_idle" != never ] && to_idle=$(printf '%.2f' "$(echo "x = $t_idle - $t_last; if (x < 0) x = 0; x" | bc -l)")
  cpu=$(printf '%.2f' "$(echo "($after - $before) / $hz" | bc -l)")
  rss=$(printf '%.1f' "$(echo "$hwm / 1024" | bc -l)")
  printf '%-17s cpu %6s s   peak rss %7s MiB   last event to idle %s s   replay %s s   %s px changed   (load %s)\n' \
    "$name" "$cpu" "$rss" "$to_idle" "$replay" "$changed" "$(load)"
  echo "$name $cpu $rss $to_idle $replay" >>"$results"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
rounds=${ROUNDS:-3}
echo "1,000-sample stroke, 1280 x 800 window on Xvfb 1600 x 1000, default brushes, $rounds rounds"
echo "load average at the start: $(load) ($(nproc) processors)"
for round in $(seq 1 "$rounds"); do
  echo "round $round"
  TAMBORELLE_PACKAGE_DIR=$root/assets run_one tamborelle-pen pen "$build/src/tamborelle"
  TAMBORELLE_PACKAGE_DIR=$root/assets run_one tamborelle-mouse xtest "$build/src/tamborelle"
  for peer in $peers; do
    if command -v "$peer" >/dev/null; then
      run_one "$peer" xtest "$peer" "$work/blank.png"
    else
      printf '%-17s not installed\n' "$peer"
    fi
  done
done
echo "load average at the end: $(load)"
echo "median (least..most) over the rounds:"
for name in $(awk '{ print $1 }' "$results" | awk '!seen[$0]++'); do
  line=$(printf '%-17s' "$name")
  for column in 2 3 4 5; do
    line+=$(awk -v n="$name" -v c=$column '$1 == n && $c != "never" { print $c }' "$results" | sort -g |
      awk -v c=$column 'BEGIN { split("cpu s,peak rss MiB,to idle s,replay s", label, ",") }
        { v[NR] = $1 } END { if (NR) printf "   %s %s (%s..%s)", label[c - 1], v[int((NR + 1) / 2)], v[1], v[NR]; else printf "   %s never", label[c - 1] }')
  done
  echo "$line"
done
