#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Tolo: the compiler tool chain,
# the system libraries JUCE and Tolo compile against (JACK among them), the test and benchmark
# libraries, the LV2 tools, a JACK server for the Standalone's test, an X server for editor tests,
# an emulator of an older processor for the engine's tests; then JUCE itself and the fonts.
# Safe to run again: it only installs what is missing and never asks a question.
set -euo pipefail

cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config ccache
    libasound2-dev libjack-jackd2-dev jackd2 libfreetype-dev libfontconfig1-dev libpng-dev zlib1g-dev
    libjpeg-dev libflac-dev libvorbis-dev libgl-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    lilv-utils liblilv-dev lv2-dev sordi xvfb xauth x11-utils
    clang clang-format libclang-rt-14-dev lld
    qemu-user
    curl openssl
)

scripts/install-packages.sh "${packages[@]}"
scripts/fetch-juce.sh
scripts/fetch-fonts.sh
