#!/usr/bin/env bash
# tools/fuzz.sh <fuzz-build-dir>: runs every fuzz target for a bounded time,
# seeded from tests/data/fuzz/<Target>/ when that folder exists. Targets run
# side by side (TAMBORELLE_JOBS at a time, each on one core). A run's log is
# kept only when it found something; crash inputs go to
# <fuzz-build-dir>/findings/<Target>/, never into the caller's working folder.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "$1" && pwd)
secs=${TAMBORELLE_FUZZ_SECONDS:-12}
jobs=${TAMBORELLE_JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_one() { # <exe>: writes $work/<name>.status (0 = no finding)
  local exe=$1 name
  name=$(basename "$exe")
  local corpus="$work/$name.corpus" findings="$dir/findings/$name"
  mkdir -p "$corpus" "$findings"
  local seeds=()
  [ -d "$root/tests/data/fuzz/$name" ] && seeds=("$root/tests/data/fuzz/$name")
  (cd "$work" && "$exe" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 -close_fd_mask=3 -artifact_prefix="$findings/" \
    "$corpus" "${seeds[@]}" >"$work/$name.log" 2>&1)
  echo $? >"$work/$name.status"
}

exes=()
for exe in "$dir"/fuzz/*Fuzz; do
  [ -x "$exe" ] && exes+=("$exe")
done
# A tree without its fuzz targets (configured without TAMBORELLE_FUZZ) would
# otherwise pass without fuzzing anything.
if [ ${#exes[@]} -eq 0 ]; then
  echo "no fuzz target in $dir/fuzz"
  exit 1
fi
running=0
for exe in "${exes[@]}"; do
  run_one "$exe" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
for exe in "${exes[@]}"; do
  name=$(basename "$exe")
  if [ "$(cat "$work/$name.status" 2>/dev/null)" = 0 ]; then
    echo "$name: no finding in ${secs} s"
  else
    echo "$name: FINDING (inputs in $dir/findings/$name/)"
    tail -40 "$work/$name.log"
    status=1
  fi
done
exit $status
