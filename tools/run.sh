#!/usr/bin/env bash
# tools/run.sh [program arguments...]: installs what is needed, builds the
# program and starts it with the arguments (`bash tools/run.sh --version`
# builds it and prints its version). Only what the program needs to start is
# built, in the test run's normal tree and with its options
# (tools/build-options.sh): tools/test.sh builds the tests beside it later.
# What the set-up and the build do goes to standard error; standard output is
# the program's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/build-options.sh"
bash "$root/tools/setup.sh" >&2
TAMBORELLE_TARGETS=tamborelle_program bash "$root/tools/build.sh" "$root/build/release" "${normal_options[@]}" >&2
exec "$root/build/release/src/tamborelle" "$@"
