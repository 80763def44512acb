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

cd build
xvfb-run --auto-servernum ctest --output-on-failure --parallel "$(nproc)"
