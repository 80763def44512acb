#!/usr/bin/env bash
# Prints how far below a loud high sine (9001 Hz at -6 dBFS, 48 kHz) the strongest harmonic
# that folds back into the band lies: Tolo for a few settings at each oversampling factor, then
# Calf Saturator at its defaults, hosted by tolo-lv2host, measured the same way.
#
# usage: bench/alias-figures.sh [--no-build]
#   --no-build   use the tools already in build/
#
# Installs Calf's plug-ins and lilv from Debian when they are missing.
set -euo pipefail

cd "$(dirname "$0")/.."

build=1

while [ $# -gt 0 ]; do
    case "$1" in
        --no-build) build=0; shift ;;
        -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "alias-figures: unknown argument $1" >&2; exit 2 ;;
    esac
done

scripts/install-packages.sh calf-plugins liblilv-dev

if [ "$build" -eq 1 ]; then
    scripts/build.sh tolo_alias_figures tolo-lv2host
fi

figures=build/bench/tolo_alias_figures
host=build/tools/lv2host/tolo-lv2host

for tool in "$figures" "$host"; do
    [ -x "$tool" ] || { echo "alias-figures: $tool is not built" >&2; exit 1; }
done

"$figures"

output=$(mktemp --suffix .wav)
trap 'rm -f "$output"' EXIT

echo
LV2_PATH=/usr/lib/lv2 "$host" --passes 0 --sine 9001 --wav "$output" http://calf.sourceforge.net/plugins/Saturator > /dev/null
echo "Calf Saturator, defaults: $("$figures" "$output" | sed 's/^[^:]*: //')"
