#!/usr/bin/env bash
# Times Tolo's LV2 against compressors and a saturator from Debian, all in our own LV2 host
# (tolo-lv2host): the same stereo demo groove, 512-frame blocks at 48 kHz, the plug-ins taken in
# turn, round after round, so that a busy moment on the machine hits all of them alike.
# Prints each one's cost per frame, its multiple of real time and its cost relative to Tolo's.
#
# usage: bench/compare-peers.sh [--rounds N] [--passes N] [--no-build]
#   --rounds N   rounds over all plug-ins (default 5)
#   --passes N   timed passes of the 10 s groove per plug-in and round (default 5)
#   --no-build   use the host and Tolo's LV2 already in build/
#
# Each run reports the median of its timed passes; the table shows the median of those over
# the rounds. Installs the peer plug-ins with apt-get when they are missing.
set -euo pipefail

cd "$(dirname "$0")/.."

rounds=5
passes=5
build=1

while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --passes) passes="$2"; shift 2 ;;
        --no-build) build=0; shift ;;
        -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "compare-peers: unknown argument $1" >&2; exit 2 ;;
    esac
done

for number in "$rounds" "$passes"; do
    [[ "$number" =~ ^[1-9][0-9]*$ ]] || { echo "compare-peers: rounds and passes must be whole numbers above 0" >&2; exit 2; }
done

# The peers, and lilv for building the host, from Debian: only what is missing, never asking.
scripts/install-packages.sh lsp-plugins-lv2 calf-plugins x42-plugins liblilv-dev

if [ "$build" -eq 1 ]; then
    scripts/build.sh tolo-lv2host Tolo_LV2
fi

host=build/tools/lv2host/tolo-lv2host
bundle=$(find build -type d -path '*/LV2/Tolo.lv2' -print -quit)

[ -x "$host" ] || { echo "compare-peers: $host is not built" >&2; exit 1; }
[ -n "$bundle" ] || { echo "compare-peers: Tolo's LV2 bundle is not built" >&2; exit 1; }

# lilv wants absolute folders. Tolo's build and Debian's plug-ins only, nothing from ~/.lv2.
LV2_PATH="$(cd "$(dirname "$bundle")" && pwd):/usr/lib/lv2"
export LV2_PATH
# The plug-in's URI as the built bundle announces it: the subject described as a plug-in.
tolo_uri=$(awk '/^<[^>]*>$/ { subject = $0 } /^[[:space:]]+a lv2:[A-Za-z]*Plugin/ { gsub (/[<>]/, "", subject); print subject; exit }' "$bundle/manifest.ttl")
[ -n "$tolo_uri" ] || { echo "compare-peers: no plug-in URI in $bundle/manifest.ttl" >&2; exit 1; }

# "Everything on": Vintage mode, PUSH and GLOW at 100, ratio SMASH (the last of its eight steps,
# value 7), dual mono, sidechain high-pass at 100 Hz (stored as index 91: index i is i + 9 Hz),
# sidechain low-pass on, limiter Aggro (value 2). Values are in the parameters' own units.
everything_on="--set MOD=1 --set EvenSaturation=100 --set OddSaturation=100 --set ratio=7 --set DualMono=1"
everything_on+=" --set HPF_SC=91 --set LPF_SC=1 --set SafeLimiterMode=2"

labels=("Tolo (defaults)" "Tolo (everything on)" "LSP Compressor Stereo" "Calf Compressor" "x42 darc stereo" "Calf Saturator")
uris=("$tolo_uri" "$tolo_uri"
      "http://lsp-plug.in/plugins/lv2/compressor_stereo"
      "http://calf.sourceforge.net/plugins/Compressor"
      "http://gareus.org/oss/lv2/darc#stereo"
      "http://calf.sourceforge.net/plugins/Saturator")
settings=("" "$everything_on" "" "" "" "")
debian_package=("" "" lsp-plugins-lv2 calf-plugins x42-plugins calf-plugins)
count=${#labels[@]}

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

value() { awk -F': ' -v key="$1" '$1 == key { print $2; exit }' "$2"; }

echo "compare-peers: $rounds rounds of $count plug-ins, $passes timed passes each (10 s groove, 512-frame blocks, 48 kHz)"

for ((round = 0; round < rounds; round++)); do
    # Each round starts one plug-in further on, so none is always first or last.
    for ((step = 0; step < count; step++)); do
        i=$(( (round + step) % count ))
        report="$results/run-$i-$round.txt"
        # shellcheck disable=SC2086 # the settings are words on purpose
        if ! "$host" --passes "$passes" --check ${settings[$i]} "${uris[$i]}" > "$report" 2> "$results/error.txt"; then
            echo "compare-peers: ${labels[$i]} failed: $(tail -n 1 "$results/error.txt")" >&2
            exit 1
        fi
        value ns_per_frame.median "$report" >> "$results/ns-$i.txt"
    done
    echo "compare-peers: round $((round + 1)) of $rounds done"
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

tolo_ns=$(median "$results/ns-0.txt")

echo
echo "Plug-ins (all in tolo-lv2host, LV2_PATH=$LV2_PATH):"
for ((i = 0; i < count; i++)); do
    report="$results/run-$i-0.txt"
    if [ -n "${debian_package[$i]}" ]; then
        origin="Debian ${debian_package[$i]} $(dpkg-query -W -f='${Version}' "${debian_package[$i]}")"
    else
        origin="this checkout, $(git describe --always --dirty 2> /dev/null || echo "no git"), $(value plugin.library "$report")"
    fi
    printf '  %-22s %s | %s | %s\n' "${labels[$i]}" "$(value plugin.name "$report") <${uris[$i]}>" \
        "$(value plugin.version "$report")" "$origin"
done
echo "  Tolo (everything on) sets: ${everything_on//--set /}"
echo "  Its DevV3 tuning value is not an LV2 parameter, so this host cannot switch it on."
echo

LC_ALL=C
printf '%-22s %10s %14s %11s %14s\n' "plug-in" "ns/frame" "x real time" "x Tolo" "RMS change dB"
for ((i = 0; i < count; i++)); do
    ns=$(median "$results/ns-$i.txt")
    change=$(value level.rms_change_db "$results/run-$i-0.txt")
    awk -v label="${labels[$i]}" -v ns="$ns" -v tolo="$tolo_ns" -v change="$change" 'BEGIN {
        printf "%-22s %10.1f %14.1f %11.2f %14s\n", label, ns, 1e9 / 48000 / ns, ns / tolo, change }'
done

lsp_ns=$(median "$results/ns-2.txt")
everything_ns=$(median "$results/ns-1.txt")
echo
awk -v tolo="$tolo_ns" -v all="$everything_ns" -v lsp="$lsp_ns" 'BEGIN {
    printf "Tolo per frame relative to LSP Compressor Stereo: defaults %.2fx, everything on %.2fx\n", tolo / lsp, all / lsp }'
echo "ns/frame: median over $rounds rounds of each run's median of $passes passes; steady clock;"
echo "denormals flushed to zero in the host, as audio hosts do. RMS change: output against input"
echo "level on the groove, showing how hard each one works at these settings."
