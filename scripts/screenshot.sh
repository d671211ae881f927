#!/usr/bin/env bash
# Starts Quenbarrow on a virtual display of its own, waits, and saves the whole screen as a PNG:
#   scripts/screenshot.sh out.png [seconds] [document]
# The run has a home and runtime folder of its own, so a Quenbarrow already running never
# takes its place and the user's settings are neither read nor changed. It fails, and writes
# no picture, when the program does not show its window, ends early or draws no frame.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
program="${QUENBARROW_BUILD_DIR:-$repo/build}/bin/Quenbarrow"

fail() {
  echo "screenshot: $*" >&2
  exit 1
}

# On the virtual display: start, wait for the window, capture.
if [ "${1:-}" = "--on-display" ]; then
  shift
  out=$1 wait=$2 private=$3
  shift 3
  "$program" "$@" > "$private/program.log" 2>&1 &
  app=$!
  trap 'kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true' EXIT

  alive() {
    kill -0 "$app" 2>/dev/null || {
      cat "$private/program.log" >&2
      fail "Quenbarrow ended before the picture was taken"
    }
  }
  top_windows() {
    # Viewable top-level windows larger than a point, bottom of the stack first: id, x, y.
    xwininfo -root -children | awk '/^ +0x[0-9a-f]+ / { print $1 }' | tac | while read -r id; do
      info=$(xwininfo -id "$id" 2> /dev/null) || continue
      grep -q "Map State: IsViewable" <<< "$info" || continue
      x=$(awk '/Absolute upper-left X:/ { print $4 }' <<< "$info")
      y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<< "$info")
      w=$(awk '/Width:/ { print $2 }' <<< "$info")
      h=$(awk '/Height:/ { print $2 }' <<< "$info")
      [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ "$w" -gt 1 ] && [ "$h" -gt 1 ] || continue
      echo "$id $x $y"
    done
  }

  main=""
  deadline=$((SECONDS + 120))
  while [ -z "$main" ]; do
    alive
    [ "$SECONDS" -lt "$deadline" ] || fail "Quenbarrow showed no window within two minutes"
    sleep 0.2
    main=$(xwininfo -root -children | awk '/ - Quenbarrow": \(/ { print $1; exit }')
  done
  sleep "$wait"
  alive
  # The window may have been made again meanwhile (a native title bar does that).
  main=$(xwininfo -root -children | awk '/ - Quenbarrow": \(/ { print $1; exit }')
  [ -n "$main" ] || fail "the Quenbarrow window went away"

  # The windows have a depth of their own, which a read of the screen's root window cannot
  # take: each top-level window is read by itself and laid on a screen-sized picture in
  # stacking order.
  root=$(xwininfo -root)
  ppmmake black "$(awk '/Width:/ { print $2 }' <<< "$root")" "$(awk '/Height:/ { print $2 }' <<< "$root")" \
    > "$private/screen.ppm"
  while read -r id x y; do
    xwd -silent -id "$id" | xwdtopnm 2> /dev/null > "$private/window.ppm" || continue
    if [ "$id" = "$main" ]; then cp "$private/window.ppm" "$private/main.ppm"; fi
    pnmpaste "$private/window.ppm" "$x" "$y" "$private/screen.ppm" > "$private/next.ppm" || continue
    mv "$private/next.ppm" "$private/screen.ppm"
  done < <(top_windows)

  # A window that never drew reads back as one colour, black.
  [ -s "$private/main.ppm" ] || fail "the Quenbarrow window could not be read"
  colours=$(ppmhist -noheader "$private/main.ppm" | wc -l)
  [ "$colours" -gt 1 ] || fail "Quenbarrow drew no frame"
  pnmtopng < "$private/screen.ppm" > "$out"
  exit 0
fi

out=$(realpath -m -- "${1:-screenshot.png}")
wait=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
args=()
for arg in "$@"; do
  if [[ "$arg" != -* && "$arg" != /* ]]; then
    arg=$(realpath -s -m -- "$arg")
  fi
  args+=("$arg")
done

bash "$repo/scripts/build.sh" Quenbarrow > /dev/null

private=$(mktemp -d "${TMPDIR:-/tmp}/quenbarrow-screenshot-XXXXXX")
trap 'rm -rf "$private"' EXIT
mkdir -p "$private/home" "$private/runtime"
chmod 700 "$private/runtime"
export HOME="$private/home" XDG_RUNTIME_DIR="$private/runtime" XDG_CONFIG_HOME="$private/home/.config"
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
rm -f "$out"
xvfb-run -a -s "-screen 0 1280x860x24 +extension GLX" \
  bash "$0" --on-display "$out" "$wait" "$private" "${args[@]}"
echo "$out"
