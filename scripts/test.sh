#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" RelWithDebInfo
export QT_QPA_PLATFORM=offscreen
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600

# Sanitizers and fuzzing: the whole suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, then a few seconds of each fuzz target switched on in
# scripts/fuzz.sh; any report or crash fails the run.
"$root/scripts/sanitize.sh"
"$root/scripts/fuzz.sh" --smoke
