#!/bin/sh
# Builds the animal art tool and writes content/StreamingAssets/animals from
# tools/art/sources/animals/ (no package needed). Run it again whenever that folder changes (a
# test compares the shipped bundle with what the folder gives).
# Usage: tools/art/make_animals.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
[ -f build/default/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target quillomb_animals >/dev/null
mkdir -p content/StreamingAssets
build/default/tools/art/quillomb_animals tools/art/sources/animals content/StreamingAssets/animals
