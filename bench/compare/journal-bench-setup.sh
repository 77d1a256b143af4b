# Sourced by the journal comparisons: journal_bench_setup <name> [build-dir]
# sets root, build, binary (TAMBORELLE_BENCH_BINARY, else the build's
# journal_bench, built first) and work, a folder beside the build (the disk
# the journals live on, not a tmpfs) that goes when the script ends, and
# exports the bench's folders.
journal_bench_setup() {
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  build=${2:-$root/build/release}
  binary=${TAMBORELLE_BENCH_BINARY:-$build/bench/journal/journal_bench}
  if [ -z "${TAMBORELLE_BENCH_BINARY:-}" ]; then
    cmake --build "$build" --target journal_bench -j "${TAMBORELLE_JOBS:-2}" >/dev/null
  fi
  work=$(mktemp -d "$build/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export TAMBORELLE_BENCH_DIR=$work TAMBORELLE_PACKAGE_DIR=${TAMBORELLE_PACKAGE_DIR:-$root/assets}
}
