#!/usr/bin/env bash
# Builds Quenbarrow and starts it; arguments (a document path) are passed on. The program takes
# only absolute document paths, so a relative one is made absolute here.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bash "$repo/scripts/build.sh" Quenbarrow
args=()
for arg in "$@"; do
  if [[ "$arg" != -* && "$arg" != /* ]]; then
    arg=$(realpath -s -m -- "$arg")
  fi
  args+=("$arg")
done
exec "${QUENBARROW_BUILD_DIR:-$repo/build}/bin/Quenbarrow" "${args[@]}"
