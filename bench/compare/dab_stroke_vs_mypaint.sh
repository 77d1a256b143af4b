#!/usr/bin/env bash
# Dab throughput of one scripted 1,000-sample stroke across a 2048 x 2048 canvas, ours against
# libmypaint's round dab on a fixed tiled surface, side by side in one run. Round tips of 10, 50
# and 200 px, hardness 0.5 and 1, spacing 0.05 of the diameter (both sides lay the same dabs at
# the same places: the counts are printed). Ours is BM_DabStroke of bench/paint (the colour brush
# applicator on the headless GL device, llvmpipe; shader compilation and the stroke's resources
# made before timing, the stroke drawn and waited for); the peer is bench/compare/mypaint_dab_stroke.c
# (one atomic operation per sample, its rendering included). Both run on the same cores (taskset):
# first on one core (llvmpipe LP_NUM_THREADS=1, libmypaint OMP_NUM_THREADS=1), then on all of
# them (both thread counts = the core count). Our tip of hardness 0.5 has its soft edge reach
# 1.3 x its radius (1 + 0.6 x feather), so at that hardness ours covers 1.69 x the pixels per dab.
# Ratios are peer ms / ours ms: 1 or above and we are as fast or faster.
# The cores are FIRST_CORE on (0 by default; on a shared machine, say FIRST_CORE=2 to keep off
# cores 0 and 1), "all" the cores from there to the last. The load (uptime) is printed beside
# the figures. BENCH and ASSETS name another build's benchmark and shaders (a run before a change).
# Usage: bench/compare/dab_stroke_vs_mypaint.sh [build-dir]   (RUNS=5 by default, CORES="1 all")
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-5}
first=${FIRST_CORE:-0}
all=$(($(nproc) - first))
cores=${CORES:-"1 all"}

bench=${BENCH:-$build/bench/paint/paint_bench}
assets=${ASSETS:-$root/assets}
[ -n "${BENCH:-}" ] || cmake --build "$build" --target paint_bench >/dev/null
peer=$build/compare/mypaint_dab_stroke
mkdir -p "$build/compare"
cc -O2 -std=c11 -o "$peer" "$root/bench/compare/mypaint_dab_stroke.c" \
  $(pkg-config --cflags --libs libmypaint) -lm

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for c in $cores; do
  n=$c
  [ "$n" = all ] && n=$all
  set_cpus=$(seq -s, "$first" $((first + n - 1)))
  echo "cores $set_cpus: $(uptime)"
  TAMBORELLE_PACKAGE_DIR=$assets LP_NUM_THREADS=$n taskset -c "$set_cpus" "$bench" \
    --benchmark_filter='BM_DabStroke' --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/ours-$n.json" 2>/dev/null
  : >"$work/peer-$n.txt"
  for d in 10 50 200; do
    for h in 50 100; do
      hardness=$(python3 -c "print($h / 100)")
      OMP_NUM_THREADS=$n taskset -c "$set_cpus" "$peer" "$d" "$hardness" "$runs" |
        sed "s/^/$d $h /" >>"$work/peer-$n.txt"
    done
  done
done

echo "after: $(uptime)"
python3 - "$work" "$all" $cores <<'PY'
import json, statistics, sys
work, all_cores = sys.argv[1], int(sys.argv[2])
print("ms per stroke and dabs/s, median of the runs; ratio = libmypaint ms / ours ms")
print(f"{'cores':>5} {'tip':>4} {'hard':>5} {'dabs ours':>9} {'dabs peer':>9} {'ours ms':>9} {'peer ms':>9}"
      f" {'ours dabs/s':>11} {'peer dabs/s':>11} {'ratio':>6}")
for c in sys.argv[3:]:
    n = all_cores if c == "all" else int(c)
    ours = {}
    for b in json.load(open(f"{work}/ours-{n}.json"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            d, h = (int(part.split(":")[1]) for part in b["run_name"].split("/")[1:3])
            ours[(d, h)] = (b["real_time"], b["dabs/stroke"])
    peer = {}
    for line in open(f"{work}/peer-{n}.txt"):
        d, h, dabs, ms = line.split()
        peer.setdefault((int(d), int(h)), []).append((int(dabs), float(ms)))
    for key in sorted(peer):
        dabs = peer[key][0][0]
        pm = statistics.median(ms for _, ms in peer[key])
        om, od = ours.get(key, (float("nan"), float("nan")))
        print(f"{n:5d} {key[0]:4d} {key[1] / 100:5.2f} {od:9.0f} {dabs:9d} {om:9.1f} {pm:9.1f}"
              f" {od / om * 1e3:11.0f} {dabs / pm * 1e3:11.0f} {pm / om:6.2f}")
PY
