#!/bin/sh
# Makes the game's sounds from Debian's 0ad-data: every line of tools/art/sounds.txt becomes
# OUTDIR/NAME.ogg (mono, 22050 Hz, Ogg Vorbis), converted with SoX from the source files kept
# under tools/art/sources/sounds/. A synthesised OUTDIR/NAME.wav of the same name is removed.
# Then, when OUTDIR is the shipped content/sounds, the sounds bundle is packed again
# (tools/make_bundles.sh).
#
#   tools/art/make_sounds.sh [--from-package] [OUTDIR]
#     --from-package  first copies the listed files out of the package's public.zip into
#                     tools/art/sources/sounds/ (tools/art/fetch_0ad_data.sh finds or fetches it)
#     OUTDIR          default: content/sounds (a test makes the sounds into a folder of its own
#                     and compares them with the shipped ones)
#
# The output is the same bytes on every run (SoX's repeatable mode): run it again after changing
# the list or the sources, and commit what changed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
list="$here/sounds.txt"
sources="$here/sources/sounds"
fromPackage=0
if [ "${1:-}" = "--from-package" ]; then
    fromPackage=1
    shift
fi
out=${1:-"$root/content/sounds"}
shipped=0
[ "$(cd "$out" 2>/dev/null && pwd)" = "$root/content/sounds" ] && shipped=1
command -v sox >/dev/null || { echo "make_sounds.sh: SoX is missing (apt-get install sox)" >&2; exit 1; }
mkdir -p "$out" "$sources"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The lines of the list without comments and blank lines.
grep -v '^[[:space:]]*#' "$list" | grep -v '^[[:space:]]*$' >"$tmp/lines"

# Every source path once; two paths may not share a file name in the sources folder.
awk '{print $2}' "$tmp/lines" | tr '+' '\n' | sort -u >"$tmp/paths"
if [ "$(sed 's#.*/##' "$tmp/paths" | sort | uniq -d)" != "" ]; then
    echo "make_sounds.sh: two source paths of $list share a file name" >&2
    exit 1
fi
if [ "$fromPackage" = 1 ]; then
    zip=$("$here/fetch_0ad_data.sh")
    while read -r path; do
        unzip -p "$zip" "$path" >"$tmp/source.ogg" || {
            echo "make_sounds.sh: $path is not in $zip" >&2
            exit 1
        }
        mv "$tmp/source.ogg" "$sources/${path##*/}"
    done <"$tmp/paths"
    (cd "$sources" && sed 's#.*/##' "$tmp/paths" | sort >"$tmp/wanted" && ls | sort >"$tmp/have" &&
        comm -13 "$tmp/wanted" "$tmp/have" | while read -r stale; do rm -f "$stale"; done)
fi

wav="-b 16 -e signed-integer -r 22050 -c 1"
while read -r name paths effects; do
    parts=""
    n=0
    for path in $(echo "$paths" | tr '+' ' '); do
        file="$sources/${path##*/}"
        [ -f "$file" ] || { echo "make_sounds.sh: missing source $file (run with --from-package)" >&2; exit 1; }
        n=$((n + 1))
        # Mixed sources loop until the longest ends; every part is evened out first.
        repeat=""
        case "$paths" in *+*) repeat="repeat 4" ;; esac
        sox -R "$file" $wav "$tmp/part$n.wav" $repeat gain -n -3
        parts="$parts $tmp/part$n.wav"
    done
    if [ "$n" -gt 1 ]; then
        sox -R -m $parts $wav "$tmp/mix.wav"
    else
        mv "$tmp/part1.wav" "$tmp/mix.wav"
    fi
    level=-3
    case "$name" in forestAmbient*) level=-9 ;; esac
    # "loop=S" (not a SoX effect) makes a seamless loop: the last S seconds are faded over the
    # first S, so that the end runs on into the start.
    loop=""
    sox_effects=""
    for word in $effects; do
        case "$word" in
            loop=*) loop=${word#loop=} ;;
            *) sox_effects="$sox_effects $word" ;;
        esac
    done
    # shellcheck disable=SC2086 # the effects are words for SoX
    sox -R "$tmp/mix.wav" $wav "$tmp/shaped.wav" $sox_effects rate 22050
    if [ -n "$loop" ]; then
        length=$(soxi -D "$tmp/shaped.wav")
        body=$(awk -v l="$length" -v s="$loop" 'BEGIN { printf "%.6f", l - 2 * s }')
        tailAt=$(awk -v l="$length" -v s="$loop" 'BEGIN { printf "%.6f", l - s }')
        sox -R "$tmp/shaped.wav" "$tmp/head.wav" trim 0 "$loop" fade t "$loop"
        sox -R "$tmp/shaped.wav" "$tmp/tail.wav" trim "$tailAt" fade t 0 "$loop" "$loop"
        sox -R "$tmp/shaped.wav" "$tmp/body.wav" trim "$loop" "$body"
        sox -R -m -v 1 "$tmp/head.wav" -v 1 "$tmp/tail.wav" "$tmp/seam.wav"
        sox -R "$tmp/seam.wav" "$tmp/body.wav" "$tmp/shaped.wav.loop.wav"
        mv "$tmp/shaped.wav.loop.wav" "$tmp/shaped.wav"
    fi
    sox -R "$tmp/shaped.wav" -C 2 "$out/$name.ogg" gain -n "$level"
    rm -f "$out/$name.wav"
done <"$tmp/lines"

if [ "$shipped" = 1 ]; then
    "$root/tools/make_bundles.sh"
fi
