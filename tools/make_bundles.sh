#!/bin/sh
# Builds the content builder, draws the world map and the icons and packs the two asset bundles:
#   content/StreamingAssets/sounds    every content/sounds/*.wav
#   content/StreamingAssets/sprites   worldmap (a 1024-pixel PNG of the terrain of world.json) and
#                                     the icons of tools/bundle/icons.txt (128x128 PNGs drawn
#                                     from Font Awesome, Debian's fonts-font-awesome) and the UI
#                                     theme's panel and button pictures (uiPanel, uiButton, ...)
# Run it again whenever content/world.json changes (a test compares the two).
# Usage: tools/make_bundles.sh   (after tools/make_sounds.sh when the sounds changed)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
font=${ICON_FONT:-/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf}
if [ ! -f "$font" ]; then
    echo "make_bundles.sh: no icon font at $font (install fonts-font-awesome)" >&2
    exit 1
fi
[ -f build/default/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target quillomb_bundle >/dev/null
tool="$root/build/default/tools/bundle/quillomb_bundle"
out="$root/content/StreamingAssets"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$tool" map "$tmp/worldmap.png" 1024 "$root/content"
"$tool" icons "$font" "$root/tools/bundle/icons.txt" "$tmp"
"$tool" panels "$tmp"
"$tool" pack "$out/sprites" "$tmp"/*.png
"$tool" pack "$out/sounds" "$root"/content/sounds/*.wav
ls -l "$out"
