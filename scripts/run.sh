#!/usr/bin/env bash
# Builds Quenbarrow and starts it; arguments (a document path) are passed on.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bash "$repo/scripts/build.sh" Quenbarrow
exec "$repo/build/bin/Quenbarrow" "$@"
