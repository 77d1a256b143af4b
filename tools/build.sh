#!/usr/bin/env bash
# tools/build.sh <build-dir> [cmake options...]: configures and builds. The tree
# is configured again only when it has no build files yet or was configured
# with other options (kept in <build-dir>/tamborelle-options.txt), so a tree
# made earlier with other options is never built as it was (its cache is
# dropped; ninja then rebuilds what the new options change).
# TAMBORELLE_CONFIGURE_ONLY=1 stops after configuring; TAMBORELLE_TARGETS
# limits the build to those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
jobs=${TAMBORELLE_JOBS:-$(nproc)}
options=$(printf '%s\n' "${CC:-}" "${CXX:-}" "$@")
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/tamborelle-options.txt" 2>/dev/null)" != "$options" ]; then
  # A cache of other options would keep those this call leaves out.
  rm -f "$dir/tamborelle-options.txt" "$dir/CMakeCache.txt"
  echo "build: configuring $dir"
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  # The longest compiles first (ninja starts ready commands in manifest order).
  python3 "$root/tools/order-build.py" "$dir" "$root/tools/build-costs-$(basename "$dir").txt"
  printf '%s\n' "$options" >"$dir/tamborelle-options.txt"
fi
[ "${TAMBORELLE_CONFIGURE_ONLY:-0}" = 1 ] && exit 0
targets=()
for t in ${TAMBORELLE_TARGETS:-}; do targets+=(--target "$t"); done
echo "build: building ${TAMBORELLE_TARGETS:-everything} in $dir ($jobs jobs)"
cmake --build "$dir" -j "$jobs" "${targets[@]}"
