#!/bin/sh
# Runs the OCI driver's connect-list-disconnect loop under valgrind and fails on any leak or memory
# error. Usage: scripts/oci-memcheck.sh [build folder] [iterations]
set -eu
build=${1:-build}
iterations=${2:-1000}
loop="$build/tests/oci/oci_leak_loop"
if [ ! -x "$loop" ]; then
    echo "$loop not found: build the target oci_leak_loop first" >&2
    exit 2
fi
exec valgrind --quiet --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=1 "$loop" "$iterations"
