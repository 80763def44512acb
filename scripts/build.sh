#!/usr/bin/env bash
# Configures (once) and builds the given targets, or everything, in build/.
set -euo pipefail

cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"

if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
fi

if [ $# -gt 0 ]; then
    targets=()
    for target in "$@"; do targets+=(--target "$target"); done
    cmake --build build --parallel "$(nproc)" "${targets[@]}"
else
    cmake --build build --parallel "$(nproc)"
fi
