#!/usr/bin/env bash
# Checks that every C++ file of the project is laid out as .clang-format says, and with --tidy
# also runs the clang-tidy checks of .clang-tidy over the product's sources (slower: it needs
# a configured build/ for the compile commands). Prints the files to fix; --fix rewrites them.
set -euo pipefail

cd "$(dirname "$0")/.."

mode=check
[ "${1:-}" = "--fix" ] && mode=fix
[ "${1:-}" = "--tidy" ] && mode=tidy

mapfile -t files < <(git ls-files 'source/*.h' 'source/*.cpp' 'tests/*.h' 'tests/*.cpp' \
                                  'tools/*.h' 'tools/*.cpp' 'bench/*.cpp' 'fuzz/*.h' 'fuzz/*.cpp' | grep -v 'WetDriftTables.cpp')

case "$mode" in
    fix)
        clang-format -i "${files[@]}"
        ;;
    check)
        clang-format --dry-run --Werror "${files[@]}"
        echo "check-format: ${#files[@]} files laid out as .clang-format says"
        ;;
    tidy)
        [ -f build/compile_commands.json ] || { echo "check-format: configure build/ first (scripts/build.sh)" >&2; exit 1; }
        mapfile -t sources < <(git ls-files 'source/*.cpp')
        # The build's compile commands without GCC's precompiled headers, which clang cannot
        # read; the compiler's own warnings are the build's business, not these checks'.
        commands=$(mktemp -d)
        trap 'rm -rf "$commands"' EXIT
        python3 - build/compile_commands.json "$commands/compile_commands.json" <<'PY'
import json, re, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    entry["command"] = re.sub(r" -Winvalid-pch -include \S+cmake_pch\.hxx", "", entry["command"])
json.dump(entries, open(sys.argv[2], "w"))
PY
        clang-tidy -p "$commands" --quiet --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-error "${sources[@]}"
        ;;
esac
