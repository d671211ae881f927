#!/usr/bin/env bash
# Configures and builds the tree in build/ (Release). Extra arguments name targets.
# QUENBARROW_BUILD_DIR names another build folder.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${QUENBARROW_BUILD_DIR:-$repo/build}
bash "$repo/scripts/setup.sh"
# Once configured, ninja itself re-runs cmake when a CMakeLists.txt changed.
if [ ! -f "$build/build.ninja" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
