#!/bin/sh
# Builds the content builder, draws the world map and packs the two asset bundles:
#   content/StreamingAssets/sounds    every content/sounds/*.wav
#   content/StreamingAssets/sprites   worldmap (a 1024-pixel PNG of the terrain of world.json)
# Run it again whenever content/world.json changes (a test compares the two).
# Usage: tools/make_bundles.sh   (after tools/make_sounds.sh when the sounds changed)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[ -f build/default/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target quillomb_bundle >/dev/null
tool="$root/build/default/tools/bundle/quillomb_bundle"
out="$root/content/StreamingAssets"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$tool" map "$tmp/worldmap.png" 1024 "$root/content"
"$tool" pack "$out/sprites" "$tmp/worldmap.png"
"$tool" pack "$out/sounds" "$root"/content/sounds/*.wav
ls -l "$out"
