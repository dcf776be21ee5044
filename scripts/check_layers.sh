#!/usr/bin/env bash
# Fails on an include that runs against the layers, in what the build cannot
# see. The build lets a library reach only the headers of the libraries it
# links (cmake/Korvale.cmake), but it takes any link it is given, upward too,
# and every target finds the system's headers: so here the program's logic
# never includes a host or a host's outside library (SDL, X11, chafa,
# FFmpeg, Emscripten), pack/ never includes the program (the program takes what
# pack/ describes), and platform/ never includes a folder above it. The
# programs (programs/, not checked here) and tests may include anything: they
# put the layers together.
set -u
cd "$(dirname "$0")/.."
status=0

# check FOLDERS... -- PATTERN WHY: every include in those folders' code that matches.
check() {
  local folders=() pattern why
  while [ "$1" != "--" ]; do folders+=("$1"); shift; done
  pattern=$2 why=$3
  local hits
  hits=$(git ls-files "${folders[@]}" | grep -E '\.(cpp|h)$' | grep -v '_test\.cpp$' |
    xargs -r grep -nE "^#include [<\"]($pattern)" || true)
  if [ -n "$hits" ]; then
    echo "$why:"
    echo "$hits"
    status=1
  fi
}

hosts='platform/(sdl|headless|web|terminal|output)/|SDL|X11/|chafa|libav|libsw|emscripten'
check app archive music textscreen picture -- "$hosts|pack/|formats/|tools/|tests/" \
  "the program's logic includes a host, a tool or a test"
check pack -- "app/|programs/|$hosts|formats/|tools/|tests/" \
  "pack/ includes the program, a host, a tool or a test"
check platform -- 'app/|archive/|music/|textscreen/|picture/|pack/|formats/|tools/|tests/' \
  "platform/ includes a folder above it"
check platform/machine platform/opl2 platform/fonts -- "$hosts" \
  "the virtual PC includes a host"

[ "$status" -eq 0 ] && echo "layers: no include against them"
exit "$status"
