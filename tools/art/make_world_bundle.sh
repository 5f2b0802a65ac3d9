#!/bin/sh
# Builds content/StreamingAssets/world from tools/art/sources/world (see tools/art/world/WorldArt.h).
# Run it whenever those files change (a test compares the shipped bundle with what this makes).
# Usage: tools/art/make_world_bundle.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
[ -f build/default/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target quillomb_world_art_tool >/dev/null
mkdir -p content/StreamingAssets
build/default/tools/art/world/quillomb_world_art tools/art/sources/world content/StreamingAssets/world
ls -l content/StreamingAssets/world
