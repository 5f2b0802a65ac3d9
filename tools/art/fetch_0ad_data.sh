#!/bin/sh
# Prints the path of public.zip from Debian's 0ad-data package (the art and sounds the art tools
# convert), fetching and unpacking it once into a cache folder. Nothing is installed: the .deb is
# downloaded with `apt-get download` and only the one archive is taken out of it.
# The cache folder is $QUILLOMB_ART_CACHE, or ~/.cache/quillomb-art.
# Usage: tools/art/fetch_0ad_data.sh
set -eu
cache=${QUILLOMB_ART_CACHE:-$HOME/.cache/quillomb-art}
zip="$cache/public.zip"
if [ -f "$zip" ]; then
    echo "$zip"
    exit 0
fi
mkdir -p "$cache"
cd "$cache"
if ! ls 0ad-data_*_all.deb >/dev/null 2>&1; then
    apt-get download 0ad-data >&2 || {
        echo "fetch_0ad_data.sh: apt-get download 0ad-data failed (is Debian's games section reachable?)" >&2
        exit 1
    }
fi
deb=$(ls 0ad-data_*_all.deb | head -n 1)
dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/share/games/0ad/mods/public/public.zip >"$zip.part"
mv "$zip.part" "$zip"
rm -f "$deb"
echo "$zip"
