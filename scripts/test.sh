#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite.
set -euo pipefail

cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

cd build
xvfb-run --auto-servernum ctest --output-on-failure --parallel "$(nproc)"
