#!/usr/bin/env bash
# Builds everything and runs every test. GUI and OpenGL tests draw on a virtual X display
# with Mesa's software renderer. Extra arguments go to ctest (for example -R Geometry).
#   scripts/test.sh --busy [N] [ctest arguments]   the same, with N busy loops per core beside
#                                                  it (one when N is left out), as a loaded
#                                                  machine or a busy CI runner would be
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

busy=0
if [ "${1:-}" = "--busy" ]; then
  busy=1
  shift
  # ctest's own arguments start with a dash, so a bare word here is meant as the level.
  if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    if ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$((10#$1))" -lt 1 ]; then
      echo "test: --busy takes a positive whole number of busy loops per core, not '$1'" >&2
      exit 2
    fi
    busy=$((10#$1))
    shift
  fi
fi

bash "$repo/scripts/build.sh"

busy_pids=()
stop_busy() {
  for pid in "${busy_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${busy_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  busy_pids=()
}
if [ "$busy" -gt 0 ]; then
  # Stopped by their ids however the run ends.
  trap stop_busy EXIT
  trap 'exit 130' INT TERM
  for _ in $(seq $((busy * $(nproc)))); do
    bash -c 'while :; do :; done' &
    busy_pids+=($!)
  done
  echo "test: ${#busy_pids[@]} busy loops running beside the tests ($busy per core)"
fi

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=2
# Each test program starts an X server of its own, so tests side by side never take the keyboard
# focus or the pointer from each other; the shared one below is the fallback.
export QUENBARROW_TEST_OWN_DISPLAY=1
cd "${QUENBARROW_BUILD_DIR:-$repo/build}"
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" \
  ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
