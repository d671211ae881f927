#!/bin/sh
# Runs a test program so that it, and only it, trusts the test CA that the HTTPS test server
# makes: libcurl reads only the system bundle, so the program gets a private mount namespace
# in which a copy of that bundle, which the program extends itself, lies over the original.
# Proxy settings are dropped so loopback requests stay on loopback. Never skips: when the
# namespace cannot be made, the program does not run and this says why.
set -u

system_bundle=/etc/ssl/certs/ca-certificates.crt
work=$(mktemp -d "${TMPDIR:-/tmp}/quenbarrow-test-trust-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT INT TERM
bundle="$work/ca-certificates.crt"
if [ -f "$system_bundle" ]; then cp "$system_bundle" "$bundle"; else : >"$bundle"; fi

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY all_proxy no_proxy NO_PROXY
export QUENBARROW_TEST_CA_BUNDLE="$bundle"

if ! unshare -rm true 2>"$work/unshare.err"; then
  echo "trusted-run: cannot make a private user and mount namespace (unshare -rm):" >&2
  cat "$work/unshare.err" >&2
  echo "trusted-run: the HTTPS tests need unprivileged user namespaces to trust their test CA" >&2
  exit 1
fi

unshare -rm sh -c '
  mount --bind "$QUENBARROW_TEST_CA_BUNDLE" '"$system_bundle"' || {
    echo "trusted-run: cannot mount the test CA bundle over '"$system_bundle"'" >&2
    exit 1
  }
  exec "$@"' trusted-run "$@"
