#!/usr/bin/env bash
# The package check must name a package that the build loads but the set-up list lacks: drop Qt's
# OpenGL development package (needed by Qt Charts, only recommended by qt6-base-dev) from a copy of
# the list and expect the check to fail on it.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:?usage: package-check-missing.sh BUILD_FOLDER}"
setup="$(mktemp)"
trap 'rm -f "$setup"' EXIT
sed -E '/^packages=\(/ s/ libqt6opengl6-dev( |\))/\1/' "$root/scripts/setup.sh" > "$setup"
if grep -E '^packages=\(' "$setup" | grep -q libqt6opengl6-dev; then
    echo "could not drop libqt6opengl6-dev from the copied list" >&2
    exit 1
fi
output="$("$root/scripts/check-packages.sh" "$build" "$setup" 2>&1)"
rc=$?
echo "$output"
if [ $rc -ne 1 ]; then
    echo "expected the check to fail (exit 1), it exited $rc" >&2
    exit 1
fi
if ! grep -q "Qt6OpenGL_DIR comes from libqt6opengl6-dev" <<<"$output"; then
    echo "expected the check to name libqt6opengl6-dev" >&2
    exit 1
fi
