#!/usr/bin/env bash
# Starts Quenbarrow on a virtual display, waits, and saves the whole screen as a PNG:
#   scripts/screenshot.sh out.png [seconds] [document]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-screenshot.png}")
wait=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
bash "$repo/scripts/build.sh" Quenbarrow > /dev/null
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
xvfb-run -a -s "-screen 0 1280x860x24 +extension GLX" bash -c '
  "$0" "$@" & app=$!
  sleep '"$wait"'
  # xwd -root stops at the OpenGL child window, which has no colormap of its own: take the
  # application window itself when there is one.
  win=$(xwininfo -root -tree | awk "/\"Quenbarrow\" \"Quenbarrow\"/ {print \$1; exit}")
  if [ -n "$win" ]; then xwd -silent -id "$win"; else xwd -silent -root; fi \
    | xwdtopnm 2>/dev/null | pnmtopng > '"'$out'"'
  kill $app; wait $app 2>/dev/null || true
' "$repo/build/bin/Quenbarrow" "$@"
echo "$out"
