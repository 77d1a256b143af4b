#!/usr/bin/env bash
# One stroke through both brush engines, side by side: ours from BeginStroke to EndStroke and the
# finished GPU work (BM_FairStroke of bench/paint, the colour brush applicator on the headless GL
# device, llvmpipe), libmypaint through mypaint_brush_stroke_to (bench/compare/mypaint_brush_stroke.c,
# its fixed tiled surface). Both paint the same path on 4096 x 4096: a round tip of radius 5, 20, 60
# and 150, hardness 1, fully opaque, one dab every 10 % of the diameter, 1 and 3 laps of 1,000
# samples, in three flush forms: the whole stroke at once (0), every 4 samples and every sample
# (libmypaint: one atomic operation per flush, its end renders the dabs). Each side's set-up (ours:
# the applicator and the stroke's textures; the peer: its surface and brush) is timed apart from
# the stroke; dabs/s are the stroke's dabs over the stroke's time. The coverage check compares the
# pixels each side painted (alpha above one half): the "cover" column is ours / the peer's and must
# lie within 6 % of 1 for the row to count.
#
# Both sides run on the same cores (taskset) with the same thread count (llvmpipe LP_NUM_THREADS,
# libmypaint OMP_NUM_THREADS), interleaved: ours, the peer, ours, the peer ... RUNS times, and each
# figure is the median of its runs. CORES lists the core counts to run on (default "4 all"), from
# FIRST_CORE on (default 0; on a shared machine pick cores others do not use). The load (uptime) is
# printed beside the figures. BENCH and ASSETS name another build's benchmark and shaders (a run
# before a change). Ratio = ours dabs/s / the peer's: 1 or above and we are as fast or faster.
#
# MEMORY=1 also prints the peak resident memory (GNU time) of each side for an empty 4096 x 3072
# page (its surface or layer made, a stroke of no samples) and for 200 strokes on it (radius 20,
# 1 lap, flushed every 4 samples): ours is BM_PageMemory, the engine alone, not the program; and
# Krita's, the whole program, through bench/compare/krita_page_memory.sh where Krita is installed.
# Usage: bench/compare/dab_stroke_vs_mypaint.sh [build-dir]   (RUNS=3 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-3}
first=${FIRST_CORE:-0}
all=$(($(nproc) - first))
cores=${CORES:-"4 all"}

bench=${BENCH:-$build/bench/paint/paint_bench}
assets=${ASSETS:-$root/assets}
[ -n "${BENCH:-}" ] || cmake --build "$build" --target paint_bench >/dev/null
peer=$build/compare/mypaint_brush_stroke
mkdir -p "$build/compare"
cc -O2 -std=c11 -o "$peer" "$root/bench/compare/mypaint_brush_stroke.c" \
  $(pkg-config --cflags --libs libmypaint) -lm

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for c in $cores; do
  n=$c
  [ "$n" = all ] && n=$all
  set_cpus=$(seq -s, "$first" $((first + n - 1)))
  echo "cores $set_cpus: $(uptime)"
  for run in $(seq "$runs"); do
    TAMBORELLE_PACKAGE_DIR=$assets LP_NUM_THREADS=$n taskset -c "$set_cpus" "$bench" \
      --benchmark_filter='BM_FairStroke' --benchmark_format=json >"$work/ours-$n-$run.json" 2>/dev/null
    for r in 5 20 60 150; do
      for f in 0 4 1; do
        for l in 1 3; do
          OMP_NUM_THREADS=$n taskset -c "$set_cpus" "$peer" 4096 4096 "$r" "$f" "$l" 1 |
            sed "s/^/$r $f $l /" >>"$work/peer-$n.txt"
        done
      done
    done
  done
  if [ "${MEMORY:-0}" = 1 ]; then
    for strokes in 0 200; do
      TAMBORELLE_PACKAGE_DIR=$assets LP_NUM_THREADS=$n STROKES=$strokes taskset -c "$set_cpus" \
        /usr/bin/time -f "%M" -o "$work/ours-mem-$strokes.txt" "$bench" --benchmark_filter='BM_PageMemory' \
        >/dev/null 2>&1
      OMP_NUM_THREADS=$n taskset -c "$set_cpus" /usr/bin/time -f "%M" -o "$work/peer-mem-$strokes.txt" \
        "$peer" 4096 3072 20 4 $((strokes > 0 ? 1 : 0)) 1 $((strokes > 0 ? strokes : 1)) >/dev/null
    done
    for strokes in 0 200; do
      echo "peak RSS, $strokes strokes on 4096 x 3072: ours $(($(tail -1 "$work/ours-mem-$strokes.txt") / 1024)) MiB," \
        "libmypaint $(($(tail -1 "$work/peer-mem-$strokes.txt") / 1024)) MiB"
    done
    CORES=$set_cpus STROKES=200 bash "$root/bench/compare/krita_page_memory.sh" | sed 's/^/krita: /'
  fi
done

echo "after: $(uptime)"
python3 - "$work" "$all" "$runs" $cores <<'PY'
import json, statistics, sys
work, all_cores, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
med = statistics.median
print("median of the runs; set-up and stroke in ms; ratio = ours dabs/s / libmypaint dabs/s;"
      " cover = ours painted pixels / the peer's")
print(f"{'cores':>5} {'r':>4} {'flush':>5} {'laps':>4} {'dabs':>6} {'peer':>6} {'setup':>6} {'peer':>6}"
      f" {'stroke':>8} {'peer':>8} {'dabs/s':>9} {'peer':>9} {'ratio':>6} {'cover':>6}")
for c in sys.argv[4:]:
    n = all_cores if c == "all" else int(c)
    ours = {}
    for run in range(1, runs + 1):
        for b in json.load(open(f"{work}/ours-{n}-{run}.json"))["benchmarks"]:
            key = tuple(int(part.split(":")[1]) for part in b["run_name"].split("/")[1:4])
            ours.setdefault(key, []).append(b)
    peer = {}
    for line in open(f"{work}/peer-{n}.txt"):
        r, f, l, dabs, setup, ms, painted = line.split()
        peer.setdefault((int(r), int(f), int(l)), []).append((int(dabs), float(setup), float(ms), int(painted)))
    for key in sorted(peer, key=lambda k: (k[0], [0, 4, 1].index(k[1]), k[2])):
        p = peer[key]
        o = ours.get(key, [])
        if not o:
            continue
        od, oset, oms = (med(b[name] for b in o) for name in ("dabs/stroke", "setup ms", "stroke ms"))
        opainted = med(b["painted"] for b in o)
        pd, pset, pms, ppainted = p[0][0], med(x[1] for x in p), med(x[2] for x in p), med(x[3] for x in p)
        ours_rate, peer_rate = od / oms * 1e3, pd / pms * 1e3
        print(f"{n:5d} {key[0]:4d} {key[1]:5d} {key[2]:4d} {od:6.0f} {pd:6d} {oset:6.1f} {pset:6.1f}"
              f" {oms:8.1f} {pms:8.1f} {ours_rate:9.0f} {peer_rate:9.0f} {ours_rate / peer_rate:6.2f}"
              f" {opainted / ppainted:6.3f}")
PY
