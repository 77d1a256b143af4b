#!/usr/bin/env bash
# Compiles every shader in assets/shaders with glslangValidator (GLSL 4.50).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
status=0; n=0
for f in "$root"/assets/shaders/*.vert "$root"/assets/shaders/*.frag; do
  [ -f "$f" ] || continue
  n=$((n+1))
  # -l links the stage: only then does the validator resolve #include.
  if ! out=$(glslangValidator -l -I"$root/assets/shaders" "$f" 2>&1); then
    echo "$out"; status=1
  fi
done
echo "shader check: $n files, $([ $status -eq 0 ] && echo ok || echo FAILED)"
exit $status
