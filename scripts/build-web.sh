#!/usr/bin/env bash
# Builds the page into build-web/web: first the native build's converted VGA font,
# demo pack and embedded demo files (host tools make them), then the program with Emscripten. With
# --serve it then serves the folder on 127.0.0.1 (port KORVALE_WEB_PORT, 8000).
# usage: scripts/build-web.sh [--serve] [NATIVE_BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
serve=false
if [ "${1:-}" = "--serve" ]; then
  serve=true
  shift
fi
native=$(realpath -m "${1:-build}")
source scripts/packages.sh
# shellcheck disable=SC2086
ensure_packages $BUILD_PACKAGES $WEB_PACKAGES
jobs=${KORVALE_JOBS:-6}
if [ ! -f "$native/build.ninja" ]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" -j "$jobs" --target demo_pack platform_fonts demo_bundled
# The page's own packages (fflate), as the lock file pins them.
if [ ! -f platform/web/node_modules/fflate/umd/index.js ]; then
  command -v npm >/dev/null || ensure_packages npm
  (cd platform/web && npm ci --no-audit --no-fund >/dev/null)
fi
# Debian's Emscripten runs its tools with the system's Node, which finds their modules here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -f build-web/build.ninja ] || ! grep -qx "KORVALE_NATIVE_BUILD:PATH=$native" build-web/CMakeCache.txt; then
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALE_NATIVE_BUILD="$native" >/dev/null
fi
cmake --build build-web -j "$jobs"
if $serve; then
  port=${KORVALE_WEB_PORT:-8000}
  echo "The page: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build-web/web "$port"
fi
