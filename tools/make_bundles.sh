#!/bin/sh
# Builds the content builder, draws the world map and the icons and packs the two asset bundles:
#   content/StreamingAssets/sounds    every content/sounds/*.wav
#   content/StreamingAssets/sprites   worldmap (a 512x512 PNG) and the icons of
#                                     tools/bundle/icons.txt (128x128 PNGs drawn from Font
#                                     Awesome, Debian's fonts-font-awesome)
# Usage: tools/make_bundles.sh   (after tools/make_sounds.sh when the sounds changed)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tools"
font=${ICON_FONT:-/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf}
if [ ! -f "$font" ]; then
    echo "make_bundles.sh: no icon font at $font (install fonts-font-awesome)" >&2
    exit 1
fi
cmake -S "$root/tools/bundle" -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null
tool="$build/quillomb_bundle"
out="$root/content/StreamingAssets"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$tool" map "$tmp/worldmap.png" 512
"$tool" icons "$font" "$root/tools/bundle/icons.txt" "$tmp"
"$tool" pack "$out/sprites" "$tmp"/*.png
"$tool" pack "$out/sounds" "$root"/content/sounds/*.wav
ls -l "$out"
