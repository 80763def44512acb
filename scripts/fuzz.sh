#!/usr/bin/env bash
# Fuzzes what Tolo reads from outside: host state documents (state), preset files (preset) and
# the renderer's audio files (audio). Each target starts from the seeds Tolo makes, the inputs
# that once broke it (fuzz/regressions/<target>) and what earlier runs kept
# (build-asan/fuzz-corpus/<target>), and stops at the first crash, hang, sanitizer report or
# broken promise, leaving the input in build-asan/fuzz-findings/.
#
#   scripts/fuzz.sh                  ten seconds of each target, as the tests run it
#   scripts/fuzz.sh 3600 preset      an hour of one target
#
# A finding is replayed with: build-asan/fuzz/tolo-fuzz-<target> <file>
# Once mended, copy it into fuzz/regressions/<target>/ so every later run tries it again.
set -euo pipefail

cd "$(dirname "$0")/.."

seconds="${1:-10}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state preset audio)

fuzzers=()
for target in "${targets[@]}"; do fuzzers+=("tolo-fuzz-$target"); done
scripts/sanitized-build.sh tolo-fuzz-seeds "${fuzzers[@]}"

seeds=build-asan/fuzz-seeds
rm -rf "$seeds"
build-asan/fuzz/tolo-fuzz-seeds "$seeds"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

fuzz() {
    local target="$1"
    local corpus="build-asan/fuzz-corpus/$target"
    local findings="build-asan/fuzz-findings"
    mkdir -p "$corpus" "$findings"

    local log="$findings/$target.log"

    echo "fuzz: $target for $seconds s"
    if ! build-asan/fuzz/"tolo-fuzz-$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        "$corpus" "$seeds/$target" "fuzz/regressions/$target" > "$log" 2>&1; then
        tail -n 80 "$log" >&2
        echo "fuzz: $target failed; the input is in $findings/, the whole run in $log" >&2
        return 1
    fi

    grep -E "stat::number_of_executed_units|^#[0-9]+ +DONE" "$log" || true
}

# As many targets at once as there are cores, each with a core to itself for its time.
failed=0
for ((first = 0; first < ${#targets[@]}; first += $(nproc))); do
    pids=()
    for target in "${targets[@]:first:$(nproc)}"; do
        fuzz "$target" &
        pids+=($!)
    done

    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
done
exit "$failed"
