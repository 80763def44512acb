#!/usr/bin/env bash
# Configures a build folder with Ninja, which keeps both cores busy across targets (an object of
# one target compiles while another links). A folder configured earlier with another generator
# starts its configuration afresh; its compiles come back from the compiler cache.
#
#   scripts/configure.sh <build folder> [cmake options...]
set -euo pipefail

cd "$(dirname "$0")/.."

folder="$1"
shift

if [ -f "$folder/CMakeCache.txt" ] && ! grep -q "^CMAKE_GENERATOR:INTERNAL=Ninja$" "$folder/CMakeCache.txt"; then
    rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles"
fi

cmake -S . -B "$folder" -G Ninja "$@" > /dev/null
