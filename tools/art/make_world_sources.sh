#!/bin/sh
# Copies the world's art (tools/art/world_sources.txt) out of 0ad-data's public.zip into
# tools/art/sources/world/: textures decoded from DDS and scaled with ImageMagick, meshes as
# they are, and SOURCES.txt naming the package path of each file. Then builds the world
# bundle from them (tools/art/make_world_bundle.sh). The converted files are committed, so
# that the bundle can be rebuilt (and checked) without the package.
# Needs unzip and ImageMagick (apt-get install imagemagick) on the machine that runs it.
# Usage: tools/art/make_world_sources.sh [PUBLIC_ZIP]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=${1:-$("$root/tools/art/fetch_0ad_data.sh")}
# ImageMagick's own convert, even where something else of that name comes first on the PATH.
convert=${CONVERT:-convert}
[ -x /usr/bin/convert ] && [ -z "${CONVERT:-}" ] && convert=/usr/bin/convert
out="$root/tools/art/sources/world"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
{
    echo "# Files of this folder and where they come from: Debian's 0ad-data 0.0.26, public.zip."
    echo "# Art by Wildfire Games, CC-BY-SA 3.0 (/usr/share/doc/0ad-data/copyright)."
} >"$out/SOURCES.txt"
grep -v '^#' "$root/tools/art/world_sources.txt" | while read -r name size path; do
    [ -n "$name" ] || continue
    unzip -p "$zip" "$path" >"$tmp/src" || { echo "make_world_sources.sh: $path is not in $zip" >&2; exit 1; }
    case "$path" in
    *.pmd)
        cp "$tmp/src" "$out/$name.pmd"
        echo "$name.pmd $path" >>"$out/SOURCES.txt"
        ;;
    *.dds)
        resize=""
        [ "$size" != 0 ] && resize="-resize ${size}x${size}!"
        # Opaque pictures lose their alpha channel; the files carry no time stamps.
        format=PNG32
        opaque=$("$convert" "dds:$tmp/src" -format '%[opaque]' info:)
        [ "$opaque" = "True" ] || [ "$opaque" = "true" ] && format=PNG24
        # shellcheck disable=SC2086
        "$convert" "dds:$tmp/src" $resize -strip -define png:compression-level=9 \
            -define png:exclude-chunks=date,time "$format:$out/$name.png"
        echo "$name.png $path" >>"$out/SOURCES.txt"
        ;;
    esac
done
"$root/tools/art/make_world_bundle.sh"
