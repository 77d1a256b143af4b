#!/usr/bin/env bash
# The program's time to its first frame, two builds side by side in one run:
# BEFORE (a program built from an earlier commit, such as the window before
# the main page with its 28 popup hosts came) and this build's src/tamborelle,
# started in turn ROUNDS times (5 by default; each goes first in every other
# round) under one Xvfb (1920x1080x24, Qt on EGL, llvmpipe), each in a home of
# its own that one untimed start has filled first. A start is timed from just
# before the program is started to the swap of the window's first frame (the
# program reports it with TAMBORELLE_REPORT_FIRST_FRAME=1). Prints every
# round, the median of each, the difference and the load average, and each
# one's resident memory (VmHWM) at its first frame.
# SEED=<folder> copies a data folder (journals, swatches) into each home first.
# Usage: BEFORE=<program> bench/compare/first-frame.sh [build-dir]   (default build/release)
#
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
if [ -z "${TAMBORELLE_FIRST_FRAME_INNER:-}" ]; then
  if [ -z "${BEFORE:-}" ] || [ ! -x "$BEFORE" ]; then
    echo "BEFORE must name a built program to compare with" >&2
    exit 2
  fi
  cmake --build "$build" --target tamborelle -j "${TAMBORELLE_JOBS:-2}" >/dev/null
  TAMBORELLE_FIRST_FRAME_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24" "$0" "$build"
fi
export QT_XCB_GL_INTEGRATION=xcb_egl TAMBORELLE_PACKAGE_DIR=${TAMBORELLE_PACKAGE_DIR:-$root/assets}
export TAMBORELLE_REPORT_FIRST_FRAME=1
rounds=${ROUNDS:-5}
names=(before after)
programs=("$BEFORE" "$build/src/tamborelle")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# start_ms <variant index>: one start; prints the milliseconds to the first frame.
start_ms() {
  local i=$1 home=$work/home-$1 log=$work/log-$1 start pid frame
  mkdir -p "$home"
  start=$(date +%s%N)
  HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    XDG_RUNTIME_DIR=$home/run "${programs[$i]}" 2>"$log" >/dev/null &
  pid=$!
  frame=
  for _ in $(seq 600); do
    frame=$(sed -n 's/^first frame: \([0-9]*\)$/\1/p' "$log" | head -1)
    [ -n "$frame" ] && break
    sleep 0.1
  done
  grep VmHWM "/proc/$pid/status" 2>/dev/null | awk '{ print $2 }' >"$work/hwm-$i" || true
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$frame" ]; then
    echo "no first frame from ${programs[$i]}:" >&2
    cat "$log" >&2
    exit 1
  fi
  awk -v a="$start" -v b="$frame" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'
}

for i in 0 1; do
  mkdir -p "$work/home-$i/run" && chmod 700 "$work/home-$i/run"
  if [ -n "${SEED:-}" ]; then
    mkdir -p "$work/home-$i/.local/share/tamborelle" && cp -a "$SEED/." "$work/home-$i/.local/share/tamborelle/"
  fi
  echo "${names[$i]}: ${programs[$i]}"
  start_ms "$i" >/dev/null
done
echo "load average at the start: $(load) ($(nproc) processors)"
declare -a times0 times1
for round in $(seq "$rounds"); do
  # Each goes first in every other round (a start just after another one is slower).
  if [ $((round % 2)) = 1 ]; then
    a=$(start_ms 0)
    b=$(start_ms 1)
  else
    b=$(start_ms 1)
    a=$(start_ms 0)
  fi
  times0+=("$a")
  times1+=("$b")
  printf 'round %d: before %8s ms (%s kB)   after %8s ms (%s kB)   (load %s)\n' "$round" "$a" \
    "$(cat "$work/hwm-0")" "$b" "$(cat "$work/hwm-1")" "$(load)"
done
m0=$(median "${times0[@]}")
m1=$(median "${times1[@]}")
printf 'median:  before %8s ms   after %8s ms   difference %s ms\n' "$m0" "$m1" \
  "$(awk -v a="$m0" -v b="$m1" 'BEGIN { printf "%+.1f", b - a }')"
echo "load average at the end: $(load)"
