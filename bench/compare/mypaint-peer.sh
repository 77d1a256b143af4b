# Shared by the comparison scripts that paint with libmypaint as the peer; source it after setting
# $root and $build. Builds paint_bench (unless BENCH names another build's) and the peer's stroke
# program, bench/compare/mypaint_brush_stroke.c, whose path it leaves in $peer.
[ -n "${BENCH:-}" ] || cmake --build "$build" --target paint_bench >/dev/null
peer=$build/compare/mypaint_brush_stroke
mkdir -p "$build/compare"
cc -O2 -std=c11 -o "$peer" "$root/bench/compare/mypaint_brush_stroke.c" \
  $(pkg-config --cflags --libs libmypaint) -lm
