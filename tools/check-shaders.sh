#!/usr/bin/env bash
# Compiles every shader in assets/shaders with glslangValidator (GLSL 4.50), as the
# program hands it to the driver: each `#include "Name.glsl"` line replaced by that
# file of assets/shaders (itself expanded, at most 16 deep) and the include-directive
# extension line dropped, the way ExpandShaderIncludes (src/core/files) does.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shaders=$root/assets/shaders

# expand <file> <depth>: the file's text with its includes spliced in.
expand() {
  local file=$1 depth=$2 line
  if [ "$depth" -gt 16 ]; then
    echo "$file: shader includes nest too deeply" >&2
    return 1
  fi
  if [ ! -f "$file" ]; then
    echo "$file: no such shader file" >&2
    return 1
  fi
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*extension[[:space:]]+GL_GOOGLE_include_directive ]]; then
      echo
      continue
    fi
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include([[:space:]\"\<]|$) ]]; then
      if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        expand "$shaders/${BASH_REMATCH[1]}" $((depth + 1)) || return 1
        echo
        continue
      fi
      echo "$file: malformed shader #include: $line" >&2
      return 1
    fi
    printf '%s\n' "$line"
  done <"$file"
}

# check <file>: expands and compiles one shader; prints its errors.
check() {
  local f=$1 stage=${1##*.} source out
  source=$(expand "$f" 0) || return 1
  # -l links the stage, so that unresolved functions are errors too.
  if ! out=$(glslangValidator -l --stdin -S "$stage" <<<"$source" 2>&1); then
    echo "${f#"$root"/}:"; echo "$out"
    return 1
  fi
}

if [ "${1:-}" = --one ]; then
  check "$2"
  exit
fi

# Every file is checked on its own, the files side by side.
files=()
for f in "$shaders"/*.vert "$shaders"/*.frag; do
  [ -f "$f" ] && files+=("$f")
done
status=0
if [ ${#files[@]} -gt 0 ]; then
  printf '%s\0' "${files[@]}" |
    xargs -0 -n1 -P "${TAMBORELLE_JOBS:-$(nproc)}" bash "$0" --one || status=1
fi
echo "shader check: ${#files[@]} files, $([ $status -eq 0 ] && echo ok || echo FAILED)"
exit $status
