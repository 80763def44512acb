#!/usr/bin/env bash
# Builds the artwork generator in build/ when it is not built yet and prints its path. The
# sanitizer builds paint their pictures with it rather than compile JUCE's drawing code again.
set -euo pipefail

cd "$(dirname "$0")/.."

scripts/build.sh tolo_artwork > /dev/null
echo "$PWD/build/tools/artwork/tolo_artwork_artefacts/Release/tolo_artwork"
