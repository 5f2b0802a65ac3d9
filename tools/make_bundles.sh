#!/bin/sh
# Builds the content builder, draws the world map and packs the two asset bundles:
#   content/StreamingAssets/sounds    every content/sounds/*.wav
#   content/StreamingAssets/sprites   worldmap (a 512x512 PNG)
# Usage: tools/make_bundles.sh   (after tools/make_sounds.sh when the sounds changed)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tools"
cmake -S "$root/tools/bundle" -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null
tool="$build/quillomb_bundle"
out="$root/content/StreamingAssets"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$tool" map "$tmp/worldmap.png" 512
"$tool" pack "$out/sprites" "$tmp/worldmap.png"
"$tool" pack "$out/sounds" "$root"/content/sounds/*.wav
ls -l "$out"
