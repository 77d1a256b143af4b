#!/usr/bin/env bash
# tools/fuzz.sh <fuzz-build-dir>: runs every fuzz target for a bounded time,
# seeded from tests/data/fuzz/<Target>/ when that folder exists.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
secs=${TAMBORELLE_FUZZ_SECONDS:-20}
status=0
for exe in "$dir"/fuzz/*Fuzz; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  corpus=$(mktemp -d)
  seeds=()
  [ -d "$root/tests/data/fuzz/$name" ] && seeds=("$root/tests/data/fuzz/$name")
  if "$exe" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" "${seeds[@]}" >"$corpus.log" 2>&1; then
    echo "$name: no finding in ${secs} s ($(grep -c . "$corpus.log") log lines)"
  else
    echo "$name: FINDING"; tail -40 "$corpus.log"; status=1
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $status
