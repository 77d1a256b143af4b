#!/usr/bin/env bash
# Where one stroke's CPU goes, in instructions (valgrind --tool=callgrind), ours against libmypaint:
# counts that a loaded machine does not disturb. One row of dab_stroke_vs_mypaint.sh (radius R, flush
# F, laps L; default 20 0 1), ours on one thread (LP_NUM_THREADS=0: llvmpipe rasterizes on the
# calling thread, so every instruction is counted once): the first timed stroke of BM_FairStroke
# (its layer's clear included), split at each stroke; the peer: its stroke calls
# (mypaint_brush_stroke_to and the atomic operations), its warm-up stroke and one more, halved.
# Prints both totals, instructions per dab pixel (pi r^2 a dab) and ours by object and by
# function (llvmpipe's shaders are its JIT code, "???"; their callers are in swrast_dri.so).
# BENCH and ASSETS name another build's benchmark and shaders (a run before a change).
# Usage: bench/compare/stroke_instructions_vs_mypaint.sh [build-dir] [R F L]   (a few minutes)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
r=${2:-20} f=${3:-0} l=${4:-1}
bench=${BENCH:-$build/bench/paint/paint_bench}
assets=${ASSETS:-$root/assets}
. "$root/bench/compare/mypaint-peer.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TAMBORELLE_PACKAGE_DIR=$assets LP_NUM_THREADS=0 valgrind --tool=callgrind \
  --callgrind-out-file="$work/ours" "--dump-before=*BM_FairStroke*lambda*" \
  "$bench" --benchmark_filter="^BM_FairStroke/radius:$r/flush:$f/laps:$l/" \
  --benchmark_format=json >"$work/ours.json" 2>/dev/null
OMP_NUM_THREADS=1 valgrind --tool=callgrind --callgrind-out-file="$work/peer" \
  --toggle-collect=mypaint_brush_stroke_to --toggle-collect=mypaint_surface_begin_atomic \
  --toggle-collect=mypaint_surface_end_atomic "$peer" 4096 4096 "$r" "$f" "$l" 1 >"$work/peer.txt" 2>/dev/null
python3 - "$work" "$r" <<'PY'
import collections, json, math, re, sys
work, radius = sys.argv[1], float(sys.argv[2])
names = {"ob": {}, "fn": {}}
kinds = {"ob": "ob", "cob": "ob", "fn": "fn", "cfn": "fn"}
def self_costs(path):
    """Self instructions by (object, function); compressed names resolve across the parts read."""
    costs, ob, fn, call = collections.Counter(), None, None, False
    for line in open(path, errors="replace"):
        m = re.match(r"^(c?ob|c?fn)=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
        if m:
            table = names[kinds[m.group(1)]]
            if m.group(3) is not None:
                table[m.group(2)] = m.group(3)
            if m.group(1) in ("ob", "fn"):
                ob, fn = (table[m.group(2)], fn) if m.group(1) == "ob" else (ob, table[m.group(2)])
        elif line.startswith("calls="):
            call = True
        elif line[:1].isdigit() or line[:1] in "+-*":
            if not call:
                costs[(ob, fn)] += int(line.split()[1])
            call = False
    return costs
parts = []
for part in range(1, 4):  # 1: start-up, 2: the warm-up stroke, 3: the first timed stroke
    parts.append(self_costs(f"{work}/ours.{part}"))
ours = parts[-1]
bench = json.load(open(f"{work}/ours.json"))["benchmarks"][0]
odabs = bench["dabs/stroke"]
peer_total = sum(self_costs(f"{work}/peer").values()) / 2
pdabs = int(open(f"{work}/peer.txt").readline().split()[0])
area = math.pi * radius * radius
total = sum(ours.values())
print(f"instructions a stroke: ours {total:,.0f} ({odabs:.0f} dabs), libmypaint {peer_total:,.0f} ({pdabs} dabs),"
      f" ratio {total / peer_total:.2f}")
print(f"a dab pixel: ours {total / (odabs * area):.0f}, libmypaint {peer_total / (pdabs * area):.0f}")
by_object = collections.Counter()
for (ob, _), c in ours.items():
    by_object[ob] += c
for ob, c in by_object.most_common(5):
    print(f"{c:>15,} {100 * c / total:5.1f} %  {ob}")
for (ob, fn), c in ours.most_common(12):
    print(f"{c:>15,} {100 * c / total:5.1f} %  {fn[:100]}  [{(ob or '').rsplit('/', 1)[-1]}]")
PY
