#!/bin/sh
# Copies the animals' source art listed in tools/art/sources/animals/SOURCES.txt out of
# 0ad-data's public.zip into that folder, decoding the .dds skins to PNG. Run it only to change
# the chosen art; the shipped bundle is built from the folder by tools/art/make_animals.sh.
# Needs unzip and ImageMagick's convert (apt-get install unzip imagemagick); the package itself
# is fetched by tools/art/fetch_0ad_data.sh.
# Usage: tools/art/import_animals.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
dir="$root/tools/art/sources/animals"
zip=$("$root/tools/art/fetch_0ad_data.sh")
for tool in unzip convert; do
    command -v "$tool" >/dev/null || {
        echo "import_animals.sh: $tool is missing (apt-get install unzip imagemagick)" >&2
        exit 1
    }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
grep -v '^#' "$dir/SOURCES.txt" | while read -r name path; do
    [ -n "$name" ] || continue
    unzip -p "$zip" "$path" >"$tmp/file"
    case "$path" in
    *.dds)
        # The coats keep their colours only (the game draws them opaque), stripped of dates
        # so that the same input gives the same bytes.
        convert "dds:$tmp/file" -alpha off -strip -define png:compression-level=9 "png:$dir/$name"
        ;;
    *) cp "$tmp/file" "$dir/$name" ;;
    esac
done
ls -l "$dir"
