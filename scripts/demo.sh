#!/usr/bin/env bash
# Sets up, builds the plug-in and the renderer, and renders the built-in demo groove through
# Tolo three times: at its default settings, where it barely touches the groove, and through two
# contrasting factory presets, so the first listen shows what it does. Each render writes its
# WAV and a picture of levels and gain reduction into demo/; the unprocessed groove is beside
# them. One summary line per render.
set -euo pipefail

cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh tolo-render Tolo_VST3 Tolo_LV2 Tolo_Standalone

mkdir -p demo

# name | output stem | renderer options
renders=(
    "defaults|tolo-demo|"
    "Drum Rooms Huuuuge|tolo-demo-drum-rooms-huuuuge|--preset|Factory/Drum Rooms Huuuuge"
    "Vox Rock Drive|tolo-demo-vox-rock-drive|--preset|Factory/Vox Rock Drive"
)

for entry in "${renders[@]}"; do
    IFS='|' read -r -a fields <<< "$entry"
    name="${fields[0]}"
    stem="${fields[1]}"
    options=("${fields[@]:2}")

    summary=$(build/tools/tolo-render --seed 1 "${options[@]}" --report "demo/$stem.png" --demo "demo/$stem.wav")

    echo "$summary" | awk -v name="$name" -v stem="$stem" '
        /output peak/             { peak = $3 }
        /deepest gain reduction/  { deepest = $4 }
        /average gain reduction/  { average = $4 }
        END { printf "%-20s output peak %6s dBFS, gain reduction %5s dB deepest, %5s dB average  -> demo/%s.wav, demo/%s.png\n",
                     name, peak, deepest, average, stem, stem }'
    # Every render writes the same unprocessed groove beside it; one copy is enough.
    [ "$stem" = tolo-demo ] || rm -f "demo/$stem-dry.wav"
done

echo "the unprocessed groove: demo/tolo-demo-dry.wav"
