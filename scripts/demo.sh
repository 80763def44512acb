#!/usr/bin/env bash
# Sets up, builds the plug-in and the renderer, and renders the built-in demo groove through
# Tolo at its default settings: demo/tolo-demo.wav, with the unprocessed groove beside it.
set -euo pipefail

cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh tolo-render Tolo_VST3 Tolo_LV2 Tolo_Standalone

mkdir -p demo
build/tools/tolo-render --seed 1 --demo demo/tolo-demo.wav
