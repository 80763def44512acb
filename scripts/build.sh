#!/usr/bin/env bash
# Configures and builds the given targets, or everything, in build/. Configuring again is quick
# when nothing changed, and it retries a configure that failed before.
set -euo pipefail

cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"

scripts/configure.sh build -DCMAKE_BUILD_TYPE=Release

if [ $# -gt 0 ]; then
    targets=()
    for target in "$@"; do targets+=(--target "$target"); done
    cmake --build build --parallel "$(nproc)" "${targets[@]}"
else
    cmake --build build --parallel "$(nproc)"
fi
