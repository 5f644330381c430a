#!/usr/bin/env bash
# Fails when the configured build loaded a CMake package whose Debian package scripts/setup.sh would
# not install on a fresh machine: every package config the CMake cache names (its *_DIR entries) must
# belong to a package listed in setup.sh or to a hard dependency of one (recommends do not count,
# since setup.sh installs without them).
# Usage: scripts/check-packages.sh BUILD_FOLDER [SETUP_SCRIPT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: check-packages.sh BUILD_FOLDER [SETUP_SCRIPT]}"
setup="${2:-$root/scripts/setup.sh}"
cache="$build/CMakeCache.txt"
[ -f "$cache" ] || { echo "check-packages: no CMake cache in $build" >&2; exit 2; }

packages=()
eval "$(grep -E '^packages\+?=\(' "$setup")"
[ ${#packages[@]} -gt 0 ] || { echo "check-packages: no package list in $setup" >&2; exit 2; }

# What a no-recommends install of the list brings: the listed packages and their hard dependencies.
declare -A installable=()
while read -r name; do
    installable["${name%%:*}"]=1
done < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "${packages[@]}" 2>/dev/null | grep -E '^[^ <]' || true)
for p in "${packages[@]}"; do installable["$p"]=1; done

status=0
checked=0
while IFS='=' read -r entry dir; do
    var="${entry%%:*}"
    [ -d "$dir" ] || continue
    # The package's own config file; a folder also holds the configs of plugins and targets.
    name="${var%_DIR}"
    config=""
    for candidate in "$dir/${name}Config.cmake" "$dir/${name,,}-config.cmake"; do
        if [ -f "$candidate" ]; then config="$candidate"; break; fi
    done
    [ -n "$config" ] || continue
    owner="$(dpkg -S "$config" 2>/dev/null | head -n 1 | cut -d: -f1 || true)"
    if [ -z "$owner" ]; then
        echo "check-packages: $var: $config belongs to no Debian package" >&2
        status=1
        continue
    fi
    checked=$((checked + 1))
    if [ -z "${installable[$owner]:-}" ]; then
        echo "check-packages: $var comes from $owner, which scripts/setup.sh does not install" >&2
        status=1
    fi
done < <(grep -E '^[A-Za-z0-9_]+_DIR:PATH=' "$cache" | grep -vE '_INCLUDE_DIR:PATH=')

if [ $status -eq 0 ]; then
    echo "check-packages: the $checked CMake packages of $build come from what scripts/setup.sh installs"
fi
exit $status
