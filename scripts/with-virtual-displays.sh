#!/usr/bin/env bash
# Usage: scripts/with-virtual-displays.sh COUNT COMMAND [ARGS...]
#
# Runs a command with COUNT virtual X displays (Xvfb, no window manager) of its own and stops
# them when it ends. Test processes that run at the same time each need a display to
# themselves: X gives the keyboard focus to one window of a whole display, and once another
# process's window has it, JUCE closes this process's call-out boxes (the preset browser, the
# slot menu) within 200 ms, which a slow sanitized test can easily take to look at them.
#
# The command finds the displays in TOLO_DISPLAYS (":1 :2 ...") and, for CTest's resource
# allocation, in the file named by TOLO_DISPLAY_RESOURCES (resource "displays", one slot each);
# DISPLAY is the first of them. -noreset keeps each server as it is while test processes come
# and go.
set -euo pipefail

count="$1"
shift

work=$(mktemp -d)
servers=()

stop_servers() {
    kill "${servers[@]}" 2>/dev/null || true
    wait "${servers[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap stop_servers EXIT

# Each server picks a free display number itself and writes it once it accepts clients.
for ((i = 0; i < count; ++i)); do
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3> "$work/$i.number" 2> "$work/$i.log" &
    servers+=($!)
done

displays=()
for ((i = 0; i < count; ++i)); do
    until [ -s "$work/$i.number" ]; do
        if ! kill -0 "${servers[$i]}" 2>/dev/null; then
            echo "Xvfb did not start:" >&2
            cat "$work/$i.log" >&2
            exit 1
        fi
        sleep 0.05
    done
    displays+=("$(tr -d '[:space:]' < "$work/$i.number")")
done

resources=""
for number in "${displays[@]}"; do
    resources+="${resources:+, }{ \"id\": \"$number\", \"slots\": 1 }"
done
printf '{ "version": { "major": 1, "minor": 0 }, "local": [ { "displays": [ %s ] } ] }\n' "$resources" \
    > "$work/displays.json"

export TOLO_DISPLAYS="${displays[*]/#/:}"
export TOLO_DISPLAY_RESOURCES="$work/displays.json"
export DISPLAY=":${displays[0]}"

# Not exec: the trap stops the servers once the command is done.
"$@"
