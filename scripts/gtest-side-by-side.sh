#!/usr/bin/env bash
# Runs the given GoogleTest binaries side by side, each split into as many shards as there are
# cores, all at once: a shard that waits on a timer leaves its core to the others, and a long
# binary no longer runs alone at the end. Prints each shard's report whole when it is done and
# fails when any of them fails. Given displays in TOLO_DISPLAYS (scripts/with-virtual-displays.sh),
# each shard takes the next one in turn, so shards that open windows do not share a display.
set -euo pipefail

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

shards=$(nproc)
read -r -a displays <<< "${TOLO_DISPLAYS:-${DISPLAY:-}}"
[ "${#displays[@]}" -gt 0 ] || displays=("")
pids=()
names=()
for binary in "$@"; do
    for ((shard = 0; shard < shards; ++shard)); do
        names+=("$(basename "$binary") (part $((shard + 1)) of $shards)")
        DISPLAY="${displays[${#pids[@]} % ${#displays[@]}]}" GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "$binary" --gtest_brief=1 > "$logs/${#pids[@]}.log" 2>&1 &
        pids+=($!)
    done
done

failed=0
for i in "${!pids[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    echo "== ${names[$i]} (exit $status)"
    cat "$logs/$i.log"
    [ "$status" -eq 0 ] || failed=1
done

exit "$failed"
