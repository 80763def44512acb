#!/usr/bin/env bash
# Sets up, checks the code's layout, builds everything, runs the race checks, the unit tests
# under AddressSanitizer and UndefinedBehaviorSanitizer with a short run of each fuzz target,
# and then the whole test suite.
set -euo pipefail

cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/check-format.sh
scripts/build.sh
scripts/race-check.sh
scripts/sanitizer-check.sh

# Test processes connect to one virtual display in parallel. Xvfb normally resets when its last
# client leaves, and a process that connects during that reset loses its connection (SIGPIPE):
# -noreset keeps the server as it is (the screen is xvfb-run's usual one).
cd build
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -noreset" \
    ctest --output-on-failure --parallel "$(nproc)"
