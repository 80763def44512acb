#!/usr/bin/env bash
# Configures and builds the given targets in build-asan/: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer everywhere, and libFuzzer's coverage so the same build holds the
# unit tests and the fuzz targets. Optimised lightly, with line tables only, so the JUCE
# modules compile quickly and reports still name file and line. LLVM's linker links each
# instrumented program in about two seconds, where the system's took nine.
set -euo pipefail

cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"

generator=$(scripts/artwork-generator.sh)

CC=clang CXX=clang++ scripts/configure.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld" \
    -DTOLO_ADDRESS_SANITIZER=ON -DTOLO_FUZZERS=ON -DTOLO_BUILD_BENCHMARKS=OFF \
    -DTOLO_ARTWORK_GENERATOR="$generator"

targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build-asan --parallel "$(nproc)" "${targets[@]}"
