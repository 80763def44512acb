#!/usr/bin/env bash
# Makes Debian's JUCE package (juce-modules-source) available to the build. Where it is installed
# there is nothing to do. Elsewhere it is downloaded through apt, which checks it against the
# archive's signed index, and unpacked into .deps/juce, where CMakeLists.txt looks for it: as an
# installed package it would bring the GTK, WebKit and curl development files (some 240
# packages) for JUCE's web browser and URL downloads, both of which Tolo builds without. The
# libraries JUCE does compile against are installed by scripts/setup.sh.
set -euo pipefail

cd "$(dirname "$0")/.."

if dpkg-query -W -f='${Status}' juce-modules-source 2> /dev/null | grep -q "install ok installed"; then
    exit 0
fi

prefix="$PWD/.deps/juce"
# The stamp holds the path the CMake files were pointed at, so a moved clone unpacks again.
[ "$(cat "$prefix/unpacked-at" 2> /dev/null)" = "$prefix" ] && exit 0

echo "setup: unpacking Debian's JUCE package into .deps/juce"
download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
chmod a+rwx "$download" # apt downloads as its own unprivileged user

fetch() { (cd "$download" && apt-get download -q juce-modules-source juce-modules-source-data); }
if ! fetch; then
    # No package lists yet (a machine that had everything else installed, lists cleaned since).
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    fetch
fi

rm -rf "$prefix"
mkdir -p "$prefix"
for package in "$download"/*.deb; do
    dpkg-deb --extract "$package" "$prefix"
done

# The package's CMake files name its modules, tools and themselves by absolute paths under /usr.
sed -i "s|\"/usr\([/\"]\)|\"$prefix/usr\1|g" "$prefix"/usr/lib/*/cmake/JUCE-*/*.cmake
echo "$prefix" > "$prefix/unpacked-at"
