#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Kalyx.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
KALYX_BUILD_DIR="$root/build-release" "$root/scripts/build.sh" Release
exec "$root/build-release/bin/$(cat "$root/build-release/program-name")" "$@"
