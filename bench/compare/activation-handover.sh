#!/usr/bin/env bash
# A file opened with the program while it runs: from the start of a second
# `tamborelle FILE.vqj` until both the second process has ended and the first
# has begun the import (its "opened with the program" line), ROUNDS times (20
# by default) under one Xvfb (1600x1000x24, Qt on EGL, llvmpipe) and a message
# bus of its own. Prints every round, the median and the 95th percentile (ms),
# and the load average. Goal: under 300 ms.
# Usage: bench/compare/activation-handover.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
if [ -z "${TAMBORELLE_HANDOVER_INNER:-}" ]; then
  cmake --build "$build" --target tamborelle -j "${TAMBORELLE_JOBS:-2}" >/dev/null
  TAMBORELLE_HANDOVER_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" \
    dbus-run-session -- "$0" "$build"
fi
export QT_XCB_GL_INTEGRATION=xcb_egl TAMBORELLE_PACKAGE_DIR=${TAMBORELLE_PACKAGE_DIR:-$root/assets}
unset TAMBORELLE_DATA_DIR
rounds=${ROUNDS:-20}
work=$(mktemp -d)
trap 'kill "$first" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
program=$build/src/tamborelle
"$program" >"$work/first.txt" 2>&1 &
first=$!
# Ready once it serves on the bus and its engine runs.
for _ in $(seq 1 600); do
  grep -q "the window is shown" "$work/first.txt" && break
  sleep 0.2
done
sleep 2
times=()
for round in $(seq 1 "$rounds"); do
  file=$work/round-$round.vqj
  printf 'journal' >"$file"
  start=$(date +%s%N)
  "$program" "$file" >/dev/null 2>&1
  until grep -q "opened with the program: $file" "$work/first.txt"; do sleep 0.005; done
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  times+=("$ms")
  echo "round $round: $ms ms"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
count=${#sorted[@]}
median=${sorted[$(( count / 2 ))]}
p95=${sorted[$(( (count * 95 + 99) / 100 - 1 ))]}
echo "median: $median ms, 95th percentile: $p95 ms (goal: under 300 ms)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
