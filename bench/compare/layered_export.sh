#!/usr/bin/env bash
# Writing a layered image (PSD, raw) of 10 layers of 4096 x 2160 on tmpfs: our
# writer (bench/journal BM_LayeredExport: planes made as they are asked for,
# the temporary file renamed over the target; no GPU read-back in it) against
# ImageMagick's `convert l1.png ... l10.png -compress None out.psd` with one
# thread and GIMP 2.10 in batch mode (the same PNGs loaded as layers, saved
# with file-psd-save uncompressed; its start-up and the loading are in its
# time). Wall time and peak RSS from /usr/bin/time -v, median of 5 runs each.
# Neither syncs the file (tmpfs).
#   bench/compare/layered_export.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
binary=$build/bench/journal/journal_bench
[ -x "$binary" ] || binary=$(find "$build" -name journal_bench -type f | head -1)
work=$(mktemp -d /dev/shm/layered-export.XXXXXX)
trap 'rm -rf "$work"' EXIT
runs=5
. "$(dirname "$0")/magick-peer.sh"
layers=10 width=4096 height=2160

for i in $(seq "$layers"); do
  convert -size ${width}x${height} "gradient:rgba(255,$((i * 20)),0,0.$i)-rgba(0,0,255,0.9)" \
    -define png:compression-level=1 "$work/l$i.png"
done

# "wall_s rss_kb" of one run of a command.
measure() {
  /usr/bin/time -v "$@" 2>"$work/time.txt" >/dev/null
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; w = s }
              /Maximum resident set size/ { r = $2 } END { print w, r }' "$work/time.txt"
}
median_of() {  # "median_wall_s median_rss_kb" over $runs runs
  for _ in $(seq "$runs"); do measure "$@"; done >"$work/runs"
  echo "$(sort -n "$work/runs" | awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }')" \
    "$(sort -k2 -n "$work/runs" | awk '{ r[NR] = $2 } END { print r[int((NR + 1) / 2)] }')"
}

export TAMBORELLE_BENCH_OUT=$work/ours.psd TAMBORELLE_BENCH_LAYERS=$layers
export TAMBORELLE_BENCH_WIDTH=$width TAMBORELLE_BENCH_HEIGHT=$height
read -r ours_s ours_kb < <(median_of "$binary" --benchmark_filter='^BM_LayeredExport')
pngs=()
for i in $(seq "$layers"); do pngs+=("$work/l$i.png"); done
read -r magick_s magick_kb < <(median_of convert "${pngs[@]}" -compress None "$work/magick.psd")
gimp_s=- gimp_kb=0
if command -v gimp >/dev/null; then
  mkdir -p "$work/gimp-home"
  rest=""
  for i in $(seq 2 "$layers"); do rest+=" \"$work/l$i.png\""; done
  script="(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$work/l1.png\" \"l1.png\"))))
    (for-each (lambda (f) (gimp-image-insert-layer image (car (gimp-file-load-layer RUN-NONINTERACTIVE image f)) 0 -1))
              (list$rest))
    (file-psd-save RUN-NONINTERACTIVE image (car (gimp-image-get-active-drawable image))
                   \"$work/gimp.psd\" \"gimp.psd\" 0 0))"
  read -r gimp_s gimp_kb < <(HOME=$work/gimp-home median_of timeout 600 gimp -i -d -f \
    --batch-interpreter plug-in-script-fu-eval -b "$script" -b '(gimp-quit 0)')
fi
printf '%d layers of %d x %d; ours %d MB, ImageMagick %d MB, GIMP %d MB\n' "$layers" "$width" "$height" \
  $(( $(stat -c %s "$work/ours.psd") / 1000000 )) $(( $(stat -c %s "$work/magick.psd") / 1000000 )) \
  $(( $(stat -c %s "$work/gimp.psd" 2>/dev/null || echo 0) / 1000000 ))
printf '%-12s %10s %14s\n' "" "wall (s)" "peak RSS (MB)"
awk -v w="$ours_s" -v r="$ours_kb" 'BEGIN { printf "%-12s %10.2f %14.0f\n", "ours", w, r / 1024 }'
awk -v w="$magick_s" -v r="$magick_kb" 'BEGIN { printf "%-12s %10.2f %14.0f\n", "ImageMagick", w, r / 1024 }'
[ "$gimp_s" = - ] || awk -v w="$gimp_s" -v r="$gimp_kb" 'BEGIN { printf "%-12s %10.2f %14.0f\n", "GIMP", w, r / 1024 }'
