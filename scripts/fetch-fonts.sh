#!/usr/bin/env bash
# Fetches the font packages pinned in resources/fonts/package-lock.json from the npm registry
# (or the one named in npm_config_registry) and unpacks each into resources/fonts/node_modules,
# where npm would put it. Every package must match the lock file's sha512 integrity before it is
# unpacked. Plain curl keeps Node.js and npm, and the hundreds of packages they bring, off the
# machine for the sake of two archives.
set -euo pipefail

cd "$(dirname "$0")/../resources/fonts"

registry="${npm_config_registry:-https://registry.npmjs.org/}"
registry="${registry%/}"

# One "name version integrity" line per locked package.
locked_packages() {
    awk -F'"' '
        /"node_modules\//     { name = substr($2, length("node_modules/") + 1) }
        /"version":/ && name  { version = $4 }
        /"integrity":/ && name { print name, version, $4; name = "" }
    ' package-lock.json
}

download=$(mktemp)
trap 'rm -f "$download"' EXIT

locked_packages | while read -r name version integrity; do
    [ -f "node_modules/$name/package.json" ] && continue

    echo "setup: fetching $name $version"
    curl --fail --silent --show-error --location --retry 3 \
         --output "$download" "$registry/$name/-/${name##*/}-$version.tgz"

    actual="sha512-$(openssl dgst -sha512 -binary "$download" | base64 --wrap=0)"
    if [ "$actual" != "$integrity" ]; then
        echo "setup: $name $version does not match the lock file's integrity; not unpacked" >&2
        exit 1
    fi

    # Unpacked beside its place and moved there whole, so an interrupted run leaves no half package.
    rm -rf "node_modules/$name" "node_modules/$name.partial"
    mkdir -p "node_modules/$name.partial"
    tar --extract --gzip --file "$download" --directory "node_modules/$name.partial" --strip-components=1
    mv "node_modules/$name.partial" "node_modules/$name"
done
