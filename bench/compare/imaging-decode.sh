#!/usr/bin/env bash
# Image files, compared like with like on an 8000 x 6000 photograph-like picture:
# 1. whole process against whole process: bench/platform/imaging-tool (read the
#    file, decode, write raw RGBA8 to a pipe; or read raw RGBA8, encode, write
#    the file) against ImageMagick's convert doing the same, in turns A B A B;
#    each row gives both medians, the median of the pairs' ratios ours / peer,
#    and both peak resident sizes;
# 2. in process: our decoder against the plain library doing the same work on
#    the same bytes into the same paged-in RGBA8 rows (libpng, libjpeg-turbo,
#    libtiff, giflib), Google Benchmark medians, ratio ours / plain.
# Below 1 we are faster. Encoders differ in their settings (compression level,
# predictor, JPEG quality 92 against 90), so encode rows compare jobs, not bytes.
#   bench/compare/imaging-decode.sh [build-dir]   (default build/release; RUNS=5)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-5}
if ! command -v convert >/dev/null; then
  sudo -n apt-get install -y -qq imagemagick >/dev/null 2>&1 || apt-get install -y -qq imagemagick >/dev/null
fi
cmake --build "$build" --target platform_imaging_bench imaging_tool -j "${TAMBORELLE_JOBS:-2}" >/dev/null
tool=$build/bench/platform/imaging/imaging_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1
cat >"$work/policy.xml" <<'XML'
<policymap>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="area" value="4GP"/>
</policymap>
XML
export MAGICK_CONFIGURE_PATH=$work

# A photograph-like picture: smooth gradients with fine noise; the GIF keeps 216 colours.
w=8000 h=6000
convert -size ${w}x${h} gradient:'#2050c0-#f0a040' -attenuate 0.15 +noise Gaussian -depth 8 "$work/card.ppm"
convert "$work/card.ppm" -quality 90 "$work/bench.jpg"
convert "$work/card.ppm" "$work/bench.png"
convert "$work/card.ppm" -compress lzw "$work/bench.tif"
convert "$work/card.ppm" +dither -posterize 6 "$work/bench.gif"
convert "$work/card.ppm" -depth 8 "rgba:$work/card.rgba"

# One run: prints "seconds peak-KiB".
timed() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  cat "$work/time"
}

# Runs ours and the peer in turns; prints both median times, the median ratio, both peaks.
pair() {
  local label=$1 ours=$2 peer=$3
  : >"$work/pairs"
  for _ in $(seq "$runs"); do
    read -r a am < <(timed bash -c "$ours")
    read -r b bm < <(timed bash -c "$peer")
    echo "$a $b $am $bm" >>"$work/pairs"
  done
  python3 - "$label" "$work/pairs" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[2])]
a = statistics.median(r[0] for r in rows); b = statistics.median(r[1] for r in rows)
ratio = statistics.median(r[0] / r[1] for r in rows if r[1] > 0)
am = max(r[2] for r in rows) / 1024; bm = max(r[3] for r in rows) / 1024
print(f"{sys.argv[1]:14} {a:8.2f} {b:8.2f} {ratio:10.2f} {am:9.0f} {bm:9.0f}")
PY
}

echo "== whole process, $runs pairs each, MAGICK_THREAD_LIMIT=1"
printf '%-14s %8s %8s %10s %9s %9s\n' case "ours s" "peer s" "ours/peer" "ours MiB" "peer MiB"
for file in bench.png bench.jpg bench.tif bench.gif; do
  pair "decode ${file#bench.}" "exec '$tool' decode '$work/$file' >/dev/null" \
    "exec convert '$work/$file' -depth 8 rgba:- >/dev/null"
done
for kind in png:png jpeg:jpg tiff:tif bmp:bmp; do
  name=${kind%%:*} ext=${kind#*:}
  pair "encode $name" "exec '$tool' encode $name $w $h '$work/card.rgba' '$work/ours.$ext'" \
    "exec convert -size ${w}x${h} -depth 8 'rgba:$work/card.rgba' '$work/peer.$ext'"
done

echo "== in process, our decoder against the plain library (medians of $runs)"
TAMBORELLE_BENCH_IMAGES=$work "$build/bench/platform/imaging/platform_imaging_bench" \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true --benchmark_format=json \
  >"$work/inprocess.json" 2>/dev/null
python3 - "$work/inprocess.json" <<'PY'
import json, sys
t = {b["run_name"].split("/")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
     if b.get("aggregate_name") == "median"}
print(f"{'format':8} {'ours ms':>10} {'plain ms':>10} {'ours/plain':>11}")
for f in ("Png", "Jpeg", "Tiff", "Gif"):
    a, b = t.get(f"BM_Decode{f}"), t.get(f"BM_Plain{f}")
    if a and b:
        print(f"{f:8} {a:10.1f} {b:10.1f} {a / b:11.2f}")
for f in ("Png", "Jpeg", "Tiff", "Bmp"):
    if f"BM_Encode{f}" in t:
        print(f"encode {f:4} {t[f'BM_Encode{f}']:8.1f} ms")
PY
