#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
# Built as the test run's normal tree builds it (each target's files in unity
# batches), so the program a user starts is the one the suite has tested.
bash "$root/tools/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" -DTAMBORELLE_UNITY=ON
exec "$root/build/release/src/tamborelle" "$@"
