#!/usr/bin/env bash
# Runs Quenbarrow against an update feed on loopback with a fake release, so every road of the
# updater can be walked by hand:
#   scripts/update-feed-demo.sh [road]
# Roads:
#   newer         0.1.4 is offered; Install downloads, verifies and stages it, asks about unsaved
#                 work, and the install helper swaps it in for the fake AppImage once the app quits
#   uptodate      the feed's release is 0.1.3
#   badsum        the release's SHA-256 is wrong: a warning naming the staging folder
#   notappimage   the release is a shell script with the right SHA-256
#   notours       the manifest's product is "Quenbarrow", with a capital letter
#   gate          the release's address is plain HTTP
#   slow          the release trickles in at 20 KB/s; the window keeps drawing meanwhile
#   noappimage    0.1.4 is offered, but APPIMAGE is not set
#   unreachable   the feed's port is closed
#   silent        the feed accepts the connection and never answers (the 15 s connect time-out)
#   unconfigured  QUENBARROW_UPDATE_FEED is not set
# The app trusts the feed's own test CA in a private namespace (tests/update/harness/
# trusted-run.sh) and runs with a home of its own. APPIMAGE names a fake AppImage in a folder
# named with a space, a quote, $HOME and a backtick; APPDIR names the folder of the program, as
# the AppImage runtime would. The files stay in the folder printed at the start.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
program="${QUENBARROW_BUILD_DIR:-$repo/build}/bin/Quenbarrow"
harness="$repo/tests/update/harness"
road=${1:-newer}

case "$road" in
  newer | uptodate | badsum | notappimage | notours | gate | slow | noappimage | unreachable | silent | unconfigured) ;;
  *)
    sed -n '2,/^set /p' "$0" | sed '$d' >&2
    exit 2
    ;;
esac
[ -x "$program" ] || bash "$repo/scripts/build.sh" Quenbarrow > /dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/quenbarrow-update-demo-XXXXXX")
echo "update-feed-demo: files in $work" >&2
mkdir -p "$work/certs" "$work/home" "$work/runtime" "$work/feed"
chmod 700 "$work/runtime"

# The feed's test CA and the server certificate it signs for 127.0.0.1.
(
  cd "$work/certs"
  curve=ec_paramgen_curve:prime256v1
  openssl req -x509 -newkey ec -pkeyopt "$curve" -nodes -days 2 -subj "/CN=Quenbarrow Demo CA" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout ca.key -out ca.pem
  openssl req -newkey ec -pkeyopt "$curve" -nodes -subj /CN=127.0.0.1 -keyout server.key -out server.csr
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' > server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext \
    -out server.pem
  openssl req -x509 -newkey ec -pkeyopt "$curve" -nodes -days 2 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout untrusted.key -out untrusted.pem
) > "$work/certs/openssl.log" 2>&1 || {
  cat "$work/certs/openssl.log" >&2
  exit 1
}

echo '{}' > "$work/routes.json"
python3 "$harness/https_server.py" --certs "$work/certs" --routes "$work/routes.json" --log "$work/requests.log" \
  --ready "$work/ready.json" --errors "$work/server.log" --parent $$ &
server=$!
trap 'kill "$server" 2> /dev/null || true' EXIT
for _ in $(seq 100); do
  [ -f "$work/ready.json" ] && break
  sleep 0.1
done
[ -f "$work/ready.json" ] || {
  cat "$work/server.log" >&2
  exit 1
}
port=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["https"])' "$work/ready.json")
closed=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["closed"])' "$work/ready.json")
silent=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["silent"])' "$work/ready.json")
feed="https://127.0.0.1:$port/feed"

# The fake AppImage: ELF magic, filler, the type-2 magic "AI" 2 and a line feed, then shell
# lines that record each start, so the relaunch after an install shows in the marker file.
apps="$work/apps dir 'q' \$HOME \`x\`"
mkdir -p "$apps"
marker="$work/marker.txt"
fake() { # version file
  {
    printf '\177ELFfillAI\002\n'
    printf "printf 'version=%%s pid=%%s\\\\n' '%s' \"\$\$\" >>'%s'\n" "$1" "$marker"
  } > "$2"
  chmod 755 "$2"
}
target="$apps/Quenbarrow-x86_64.AppImage"
fake 0.1.3 "$target"
fake 0.1.4 "$work/feed/release.AppImage"
printf '#!/bin/sh\necho not an AppImage\n' > "$work/feed/script.AppImage"

# The manifest and routes of the road.
version=0.1.4 product=quenbarrow artifact=release.AppImage scheme=https rate=0 wrongsum=0
case "$road" in
  uptodate) version=0.1.3 ;;
  badsum) wrongsum=1 ;;
  notappimage) artifact=script.AppImage ;;
  notours) product=Quenbarrow ;;
  gate) scheme=http ;;
  slow)
    head -c 2000000 /dev/zero >> "$work/feed/release.AppImage"
    rate=20000
    ;;
esac
size=$(stat -c %s "$work/feed/$artifact")
sha=$(sha256sum "$work/feed/$artifact" | cut -d' ' -f1)
[ "$wrongsum" = 0 ] || sha=$(printf 'other' | sha256sum | cut -d' ' -f1)
python3 - "$work" "$port" "$version" "$product" "$artifact" "$scheme" "$rate" "$size" "$sha" << 'EOF'
import json, os, sys
work, port, version, product, artifact, scheme, rate, size, sha = sys.argv[1:]
url = f"{scheme}://127.0.0.1:{port}/artifacts/{artifact}"
manifest = {"product": product, "kind": "app", "name": "Quenbarrow",
            "platforms": {"linux": {"version": version, "url": url, "sha256": sha, "size": int(size)}}}
release = {"status": 200, "bodyFile": os.path.join(work, "feed", artifact)}
if int(rate):
    release["rate"] = int(rate)
routes = {"/feed/quenbarrow/update.json": {"status": 200, "body": json.dumps(manifest, indent=2)},
          f"/artifacts/{artifact}": release}
with open(os.path.join(work, "routes.json"), "w") as f:
    json.dump(routes, f)
EOF

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
appdir=$(dirname "$(realpath "$program")")
export QUENBARROW_UPDATE_FEED="$feed" APPIMAGE="$target" APPDIR="$appdir"
case "$road" in
  unreachable) QUENBARROW_UPDATE_FEED="https://127.0.0.1:$closed/feed" ;;
  silent) QUENBARROW_UPDATE_FEED="https://127.0.0.1:$silent/feed" ;;
  unconfigured) unset QUENBARROW_UPDATE_FEED ;;
  noappimage) unset APPIMAGE ;;
esac
echo "update-feed-demo: road $road, feed ${QUENBARROW_UPDATE_FEED:-(unset)}, APPIMAGE ${APPIMAGE:-(unset)}" >&2

# Inside the namespace the CA joins the private copy of the system bundle that libcurl reads.
status=0
# shellcheck disable=SC2016 # expanded by the inner shell
"$harness/trusted-run.sh" sh -c 'cat "$1" >> "$QUENBARROW_TEST_CA_BUNDLE" && shift && exec "$@"' demo \
  "$work/certs/ca.pem" "$program" || status=$?

sleep 1 # an install helper relaunches the fake once the app has ended
echo "update-feed-demo: the app ended ($status). Files in $work:" >&2
find "$apps" -maxdepth 2 \( -name '*.AppImage' -o -name result.txt -o -name '.quenbarrow-update-*' \) | sort >&2
for result in "$apps"/.quenbarrow-update-*/result.txt; do
  [ -f "$result" ] && echo "result: $(cat "$result")" >&2
done
[ -f "$marker" ] && echo "marker: $(cat "$marker")" >&2
exit "$status"
