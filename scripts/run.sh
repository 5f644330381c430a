#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks) and starts Kalyx.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
KALYX_BUILD_DIR="$root/build-release" "$root/scripts/build.sh" Release -DKALYX_BUILD_TESTS=OFF -DKALYX_BUILD_BENCH=OFF

# A first start gets one stored connection to the built-in sandbox database.
settings="${XDG_DATA_HOME:-$HOME/.local/share}/Kalyx"
if [ ! -f "$settings/qvx.ini" ]; then
    mkdir -p -m 0700 "$settings"
    printf '[SQLConn Sandbox]\nDatabase=sandbox:demo\nUser_Name=SCOTT\n' > "$settings/qvx.ini"
fi

exec "$root/build-release/bin/$(cat "$root/build-release/program-name")" "$@"
