#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Kalyx. Idempotent: when nothing
# is missing it does nothing.
set -euo pipefail

packages=(g++ cmake ninja-build qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libsqlite3-dev libgtest-dev libbenchmark-dev)
# The fuzz targets: clang with its libFuzzer and sanitizer run times; llvm brings llvm-symbolizer for
# readable sanitizer reports.
packages+=(clang libclang-rt-14-dev llvm)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
