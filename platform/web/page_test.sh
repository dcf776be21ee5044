#!/usr/bin/env bash
# The page in real browsers: builds build-web (scripts/build-web.sh) and runs
# page_test.mjs in Debian's headless Chromium and Firefox ESR. Firefox plays
# sound only through a sound server: the browsers get a private one, so that
# their sound never mixes into another test's.
# usage: page_test.sh NATIVE_BUILD_DIR KORVALE2_HEADLESS
# Exits 77 (skipped) without Emscripten, the browsers, Node or the test's node
# modules (npm ci in platform/web).
set -u
here=$(cd "$(dirname "$0")" && pwd)
native=$(realpath "$1") headless=$(realpath "$2")
for tool in emcmake chromium firefox-esr node; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -d "$here/node_modules/puppeteer-core" ] || { echo "SKIP: no node modules (npm ci in $here)"; exit 77; }
root=$(cd "$here/../.." && pwd)
"$root/scripts/build-web.sh" "$native" >"$native/web-build.log" 2>&1 || {
  cat "$native/web-build.log"
  echo "FAIL: the page does not build"
  exit 1
}
source "$root/scripts/sound_server.sh"
sound=$(mktemp -d)
trap 'stop_sound_server; rm -rf "$sound"' EXIT
start_sound_server "$sound/pulse" || exit 1
node "$here/page_test.mjs" "$root/build-web/web" "$headless"
