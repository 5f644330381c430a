#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Kalyx.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
KALYX_BUILD_DIR="$root/build-release" "$root/scripts/build.sh" Release

# A first start gets one stored connection to the built-in sandbox database.
settings="${XDG_DATA_HOME:-$HOME/.local/share}/Kalyx"
if [ ! -f "$settings/qvx.ini" ]; then
    mkdir -p "$settings"
    printf '[SQLConn Sandbox]\nDatabase=sandbox:demo\nUser_Name=SCOTT\n' > "$settings/qvx.ini"
fi

exec "$root/build-release/bin/$(cat "$root/build-release/program-name")" "$@"
