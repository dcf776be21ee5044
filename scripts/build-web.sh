#!/usr/bin/env bash
# Builds the page into build-web/web: first the native build's converted VGA font
# and demo pack (host tools make them), then the program with Emscripten.
# usage: scripts/build-web.sh [NATIVE_BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(realpath -m "${1:-build}")
jobs=${KORVALE_JOBS:-6}
if [ ! -f "$native/build.ninja" ]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" -j "$jobs" --target demo_pack platform_fonts
# Debian's Emscripten runs its tools with the system's Node, which finds their modules here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -f build-web/build.ninja ] || ! grep -qx "KORVALE_NATIVE_BUILD:PATH=$native" build-web/CMakeCache.txt; then
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALE_NATIVE_BUILD="$native" >/dev/null
fi
cmake --build build-web -j "$jobs"
