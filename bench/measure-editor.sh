#!/usr/bin/env bash
# What Tolo's window costs, on a virtual display: the Standalone application with its editor
# open and idle (no sound card, so nothing moves), then tolo_editor_load, which opens the
# editor on a processor that an audio thread feeds with the demo groove in real time, so the
# meters move. Prints each as a share of one core.
#
#   bench/measure-editor.sh [SECONDS]     (default 20)
set -euo pipefail

cd "$(dirname "$0")/.."

measure_standalone() {
    local standalone home seconds="$1"
    standalone=$(find build -type f -path '*/Standalone/Tolo' -perm -u+x -print -quit)
    home=$(mktemp -d)
    HOME="$home" "$standalone" & local pid=$!
    sleep 4
    local ticks_per_second before after
    ticks_per_second=$(getconf CLK_TCK)
    before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    sleep "$seconds"
    after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    kill -INT "$pid"
    wait "$pid"
    rm -rf "$home"
    awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" \
        'BEGIN { printf "Standalone, editor open and idle:         %.2f %% of one core\n", 100 * t / hz / s }'
}

# Run again inside the virtual display for the Standalone's part.
if [ "${1:-}" = "--standalone-on-this-display" ]; then
    measure_standalone "$2"
    exit
fi

seconds="${1:-20}"
scripts/setup.sh
scripts/build.sh Tolo_Standalone tolo_editor_load > /dev/null

xvfb-run --auto-servernum "$0" --standalone-on-this-display "$seconds"
xvfb-run --auto-servernum build/bench/tolo_editor_load "$((seconds / 2))"
