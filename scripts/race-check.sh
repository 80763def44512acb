#!/usr/bin/env bash
# Builds the state-concurrency tests with ThreadSanitizer in build-tsan/ and runs them: host
# state calls, the audio thread and automation at once, with any data race failing the run.
set -euo pipefail

cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLO_THREAD_SANITIZER=ON \
      -DTOLO_BUILD_BENCHMARKS=OFF > /dev/null

cmake --build build-tsan --parallel "$(nproc)" --target tolo_race_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan/tests/tolo_race_tests
