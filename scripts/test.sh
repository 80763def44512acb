#!/usr/bin/env bash
# Sets up, checks the code's layout, builds everything, runs the race checks, the unit tests
# under AddressSanitizer and UndefinedBehaviorSanitizer with a short run of each fuzz target,
# and then the whole test suite. Says how long each stage took.
set -euo pipefail

cd "$(dirname "$0")/.."

timings=()

stage() {
    local name="$1"
    shift
    local start=$SECONDS
    "$@"
    timings+=("$(printf '%-22s %5d s' "$name" $((SECONDS - start)))")
    echo "== $name: $((SECONDS - start)) s"
}

# One test more runs than there are cores: many editor and host tests wait on timers, and the
# extra one fills that. Each test that opens windows gets a virtual display of its own.
run_test_suite() {
    scripts/with-virtual-displays.sh "$(($(nproc) + 1))" bash -c \
        'ctest --test-dir build --output-on-failure --parallel "$(($(nproc) + 1))" --resource-spec-file "$TOLO_DISPLAY_RESOURCES"'
}

stage "setup" scripts/setup.sh
stage "layout check" scripts/check-format.sh
stage "build" scripts/build.sh
stage "race check" scripts/race-check.sh
stage "sanitizers and fuzzing" scripts/sanitizer-check.sh
stage "test suite" run_test_suite

echo "== Stages:"
printf '   %s\n' "${timings[@]}"
echo "   total                  $(printf '%5d' "$SECONDS") s"
