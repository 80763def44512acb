#!/usr/bin/env bash
# Runs the given GoogleTest binaries side by side, one per core, and prints each one's report
# whole when it is done. Fails when any of them fails.
set -euo pipefail

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

pids=()
names=()
for binary in "$@"; do
    names+=("$(basename "$binary")")
    "$binary" --gtest_brief=1 > "$logs/${names[-1]}.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!pids[@]}"; do
    name="${names[$i]}"
    status=0
    wait "${pids[$i]}" || status=$?
    echo "== $name (exit $status)"
    cat "$logs/$name.log"
    [ "$status" -eq 0 ] || failed=1
done

exit "$failed"
