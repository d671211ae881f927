#!/usr/bin/env bash
# Installs everything the build needs from Debian's packages and unpacks JUCE's module
# sources into .cache/juce. Quick when everything is already there.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cache="$repo/.cache"
juce_series="9.0."
juce_pinned="9.0.4"

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libfreetype-dev libfontconfig-dev libcurl4-openssl-dev libpng-dev zlib1g-dev libjpeg-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxrender-dev libxcomposite-dev libxi-dev libxtst-dev
  libgl-dev libegl-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core x11-apps netpbm
  clang libclang-rt-14-dev
  openssl python3 ca-certificates util-linux mount
  # The desktop's file dialog; without it the framework falls back to a chooser window of its own.
  zenity
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# One query for the whole list: a query per package made every start take seconds.
installed=" $(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "installed" { printf "%s ", $1 }' || true)"
missing=()
for p in "${packages[@]}"; do
  if [[ "$installed" != *" $p "* ]]; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# JUCE 9 comes from the archive's unstable suite as plain module sources. A private apt
# state keeps the machine's own package lists and sources untouched.
juce_root="$cache/juce"
if [ -f "$juce_root/VERSION" ] && [ -d "$juce_root/modules/juce_core" ]; then
  exit 0
fi

# Reuse the Debian mirror the machine already uses; never name one here.
mirror=$(
  {
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
      /^URIs:/ { uris=$2 } /^Suites:/ { suites=$0 }
      /^$/ { if (uris != "" && suites !~ /security/) print uris; uris=""; suites="" }
      END { if (uris != "" && suites !~ /security/) print uris }'
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z+]+:\/\//) { print $i; break } }'
  } | grep -E '/debian/?$' | head -n 1 || true
)
if [ -z "$mirror" ]; then
  echo "setup: no Debian mirror found in the machine's apt sources" >&2
  exit 1
fi

apt_dir="$cache/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/etc"
: > "$apt_dir/status"
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror unstable main" > "$apt_dir/etc/sources.list"
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Dir::Cache::archives=$apt_dir/archives"
  -o "Dir::State::status=$apt_dir/status" -o Acquire::Languages=none -o APT::Sandbox::User=root
)
echo "setup: fetching JUCE module sources"
apt-get "${apt_opts[@]}" -qq update

versions=$(apt-cache "${apt_opts[@]}" madison juce-modules-source-data | awk -F'|' '{ gsub(/ /, "", $2); print $2 }')
version=$(printf '%s\n' $versions | grep "^${juce_pinned}+" | head -n 1 || true)
if [ -z "$version" ]; then
  version=$(printf '%s\n' $versions | grep "^${juce_series}" | sort -V | tail -n 1 || true)
fi
if [ -z "$version" ]; then
  echo "setup: the archive offers no juce-modules-source-data ${juce_series}x (found: ${versions:-none})" >&2
  exit 1
fi

(cd "$apt_dir/archives" && apt-get "${apt_opts[@]}" -qq download "juce-modules-source-data=$version")
deb=$(ls "$apt_dir"/archives/juce-modules-source-data_*.deb | head -n 1)
unpack="$apt_dir/unpack"
dpkg-deb -x "$deb" "$unpack"
rm -rf "$juce_root"
mkdir -p "$juce_root"
mv "$unpack/usr/share/juce/modules" "$juce_root/modules"
echo "$version" > "$juce_root/VERSION"
rm -rf "$apt_dir"
echo "setup: JUCE $version ready"
