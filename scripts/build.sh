#!/usr/bin/env bash
# Configures and builds into build/ (or $KALYX_BUILD_DIR) with the given build type. Further
# arguments are passed to CMake's configure step (for example -DKALYX_BUILD_TESTS=OFF).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
type="${1:-RelWithDebInfo}"
shift || true
dir="${KALYX_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
