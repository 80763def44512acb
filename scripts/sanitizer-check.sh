#!/usr/bin/env bash
# Runs the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer on a virtual
# display, then each fuzz target briefly: a read past a buffer, a use after free, a leak or
# undefined behaviour anywhere they reach (the editor opened and closed while audio runs,
# hostile state documents, presets and audio files) fails the run.
set -euo pipefail

cd "$(dirname "$0")/.."

scripts/sanitized-build.sh tolo_tests tolo_engine_tests

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The two binaries run side by side, the unit tests' parts each on a virtual display of its own.
scripts/with-virtual-displays.sh "$(nproc)" scripts/gtest-side-by-side.sh build-asan/tests/tolo_tests build-asan/tests/tolo_engine_tests

scripts/fuzz.sh 10
