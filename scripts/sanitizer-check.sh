#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and
# runs them on a virtual display: a read past a buffer, a use after free, a leak or undefined
# behaviour anywhere they reach (the editor opened and closed while audio runs, hostile state
# documents and presets) fails the run.
set -euo pipefail

cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLO_ADDRESS_SANITIZER=ON \
      -DTOLO_BUILD_BENCHMARKS=OFF > /dev/null

cmake --build build-asan --parallel "$(nproc)" --target tolo_tests

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
xvfb-run --auto-servernum build-asan/tests/tolo_tests --gtest_brief=1
