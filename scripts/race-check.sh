#!/usr/bin/env bash
# Builds the state-concurrency tests with ThreadSanitizer in build-tsan/ and runs them: host
# state calls, the audio thread and automation at once, with any data race failing the run.
set -euo pipefail

cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"

generator=$(scripts/artwork-generator.sh)

# Lightly optimised with line tables only: the JUCE modules compile far faster than with full
# debug information, and a report still names file and line. Clang compiles the instrumented
# build in less than half the time GCC takes, and LLVM's linker links it.
CC=clang CXX=clang++ scripts/configure.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLO_THREAD_SANITIZER=ON \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
      -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld" \
      -DTOLO_BUILD_BENCHMARKS=OFF -DTOLO_ARTWORK_GENERATOR="$generator"

cmake --build build-tsan --parallel "$(nproc)" --target tolo_race_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan/tests/tolo_race_tests
