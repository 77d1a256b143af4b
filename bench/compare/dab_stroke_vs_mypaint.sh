#!/usr/bin/env bash
# One stroke through both brush engines, side by side: ours from BeginStroke to EndStroke and the
# finished GPU work (BM_FairStroke of bench/paint, the colour brush applicator on the headless GL
# device, llvmpipe), libmypaint through mypaint_brush_stroke_to (bench/compare/mypaint_brush_stroke.c,
# its fixed tiled surface). Both paint the same path on 4096 x 4096: a round tip of radius 5, 20, 60
# and 150, hardness 1, fully opaque, one dab every 10 % of the diameter, 1 and 3 laps of 1,000
# samples, in three flush forms: the whole stroke at once (0), every 4 samples and every sample
# (libmypaint: one atomic operation per flush, its end renders the dabs). Each side's set-up (ours:
# the applicator and the stroke's textures; the peer: its surface and brush) is timed apart from
# the stroke, and each side paints one untimed stroke of the row first (first-use costs). The
# stroke is timed in wall time and in the process's CPU time (all its threads: llvmpipe's workers,
# libmypaint's OpenMP team). The coverage check compares the pixels each side painted (alpha above
# one half): "cover" is ours / the peer's, and a row where it is more than 6 % from 1 paints
# different pictures, so its ratios are not printed.
#
# Thread counts as each side really runs: on 1 core ours runs llvmpipe on the calling thread
# (LP_NUM_THREADS=0, as llvmpipe does on a one-CPU machine) and the peer with OMP_NUM_THREADS=1; on
# N cores ours has N llvmpipe workers and the peer OMP_NUM_THREADS=N (libmypaint may still paint on
# one: its "cpu/wall" column says how many cores it kept busy). CORES lists the core counts (default
# "1 4"; "all" is every core from FIRST_CORE on), on the cores from FIRST_CORE on (default 0; on a
# shared machine pick cores others do not use). Runs are interleaved pair by pair: for each row,
# RUNS times (default 3), ours then the peer on each core count; each figure is the median of its
# runs (a run of ours is the mean of BM_FairStroke's 3 strokes; each of the peer's 3 repetitions is one).
# ROWS limits the rows ("r:flush:laps ...", e.g. ROWS="5:0:1 150:1:1"). The load (uptime) is
# printed before each radius and after. BENCH and ASSETS name another build's benchmark and
# shaders (a run before a change). "wall" = ours dabs/s / the peer's; "cpu" = the peer's stroke
# CPU / ours: 1 or above and we are as fast, or as frugal, or better. On a loaded machine the
# CPU ratio is the steadier of the two.
#
# MEMORY=1 also prints the peak resident memory (GNU time) of each side for an empty 4096 x 3072
# page (its surface or layer made, a stroke of no samples) and for 200 strokes on it (radius 20,
# 1 lap, flushed every 4 samples): ours is BM_PageMemory, the engine alone, not the program; and
# Krita's, the whole program, through bench/compare/krita_page_memory.sh where Krita is installed.
# Usage: bench/compare/dab_stroke_vs_mypaint.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-3}
first=${FIRST_CORE:-0}
all=$(($(nproc) - first))
cores=${CORES:-"1 4"}
rows=${ROWS:-}
if [ -z "$rows" ]; then
  for r in 5 20 60 150; do for f in 0 4 1; do for l in 1 3; do rows="$rows $r:$f:$l"; done; done; done
fi

bench=${BENCH:-$build/bench/paint/paint_bench}
assets=${ASSETS:-$root/assets}
. "$root/bench/compare/mypaint-peer.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() { [ "$1" = all ] && echo "$all" || echo "$1"; }
last_r=
for row in $rows; do
  IFS=: read -r r f l <<<"$row"
  [ "$r" = "$last_r" ] || echo "radius $r: $(uptime)"
  last_r=$r
  for run in $(seq "$runs"); do
    for c in $cores; do
      n=$(count "$c")
      set_cpus=$(seq -s, "$first" $((first + n - 1)))
      threads=$n
      [ "$n" = 1 ] && threads=0
      TAMBORELLE_PACKAGE_DIR=$assets LP_NUM_THREADS=$threads taskset -c "$set_cpus" "$bench" \
        --benchmark_filter="^BM_FairStroke/radius:$r/flush:$f/laps:$l/" --benchmark_format=json \
        >"$work/ours-$n-$r-$f-$l-$run.json" 2>/dev/null
      OMP_NUM_THREADS=$n taskset -c "$set_cpus" "$peer" 4096 4096 "$r" "$f" "$l" 3 |
        sed "s/^/$n $r $f $l /" >>"$work/peer.txt"
    done
  done
done
if [ "${MEMORY:-0}" = 1 ]; then
  n=$(count "${cores##* }")
  set_cpus=$(seq -s, "$first" $((first + n - 1)))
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

echo "after: $(uptime)"
python3 - "$work" "$runs" <<'PY'
import glob, json, os, re, statistics, sys
work, runs = sys.argv[1], int(sys.argv[2])
med = statistics.median
ours = {}
for path in glob.glob(f"{work}/ours-*.json"):
    n, r, f, l, _ = map(int, re.match(r"ours-(\d+)-(\d+)-(\d+)-(\d+)-(\d+)", os.path.basename(path)).groups())
    for b in json.load(open(path))["benchmarks"]:
        ours.setdefault((n, r, f, l), []).append(b)
peer = {}
for line in open(f"{work}/peer.txt"):
    n, r, f, l, dabs, setup, ms, cpu, painted = line.split()
    peer.setdefault((int(n), int(r), int(f), int(l)), []).append(
        (int(dabs), float(setup), float(ms), float(cpu), int(painted)))
print("median of the runs; set-up, stroke and stroke CPU in ms; wall = ours dabs/s / libmypaint's;"
      " cpu = libmypaint's stroke CPU / ours; cover = ours painted pixels / the peer's")
print(f"{'cores':>5} {'r':>4} {'flush':>5} {'laps':>4} {'dabs':>6} {'peer':>6} {'setup':>6} {'peer':>6}"
      f" {'stroke':>8} {'peer':>8} {'cpu':>8} {'peer':>8} {'cpu/wall':>8} {'peer':>5}"
      f" {'wall':>6} {'cpu':>6} {'cover':>6}")
for key in sorted(peer, key=lambda k: (k[0], k[1], [0, 4, 1].index(k[2]), k[3])):
    p, o = peer[key], ours.get(key, [])
    if not o:
        continue
    od, oset, oms, ocpu, opainted = (med(b[name] for b in o) for name in
                                     ("dabs/stroke", "setup ms", "stroke ms", "stroke cpu ms", "painted"))
    pd, pset, pms, pcpu, ppainted = (med(x[i] for x in p) for i in range(5))
    cover = opainted / ppainted
    if abs(cover - 1.0) <= 0.06:
        ratios = f"{(od / oms) / (pd / pms):6.2f} {pcpu / ocpu:6.2f}"
    else:
        ratios = f"{'differ':>6} {'':>6}"
    print(f"{key[0]:5d} {key[1]:4d} {key[2]:5d} {key[3]:4d} {od:6.0f} {pd:6.0f} {oset:6.1f} {pset:6.1f}"
          f" {oms:8.1f} {pms:8.1f} {ocpu:8.1f} {pcpu:8.1f} {ocpu / oms:8.2f} {pcpu / pms:5.2f}"
          f" {ratios} {cover:6.3f}")
PY
