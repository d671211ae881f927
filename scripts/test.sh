#!/usr/bin/env bash
# Builds everything and runs every test. GUI and OpenGL tests draw on a virtual X display
# with Mesa's software renderer. Extra arguments go to ctest (for example -R Geometry).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bash "$repo/scripts/build.sh"

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=2
cd "$repo/build"
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" \
  ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
