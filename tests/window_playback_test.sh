#!/usr/bin/env bash
# A piece of a folder arriving at 2400 baud in the real window under Xvfb, with
# real key presses: while it plays the window title tells speed and progress and
# the screen is not yet the end; Space shows the end at once, and then the window
# is pixel for pixel the headless machine's picture of the same end state.
# usage: window_playback_test.sh KORVALE2 KORVALE2_HEADLESS
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -u
korvale2=$(realpath "$1") headless=$(realpath "$2")
source "$(dirname "$0")/support/window_test.sh"
need_tools Xvfb xdotool import compare convert
start_window_test
export SDL_AUDIODRIVER=dummy

# Some 2400 bytes of coloured rows (no blinking, so that any two moments of the
# end state look the same): ten seconds at 2400 baud.
mkdir "$work/scene"
for row in $(seq 1 22); do
  printf '\033[%d;%dm row %02d %s\r\n' $((30 + row % 8)) $((40 + (row + 3) % 8)) "$row" \
    "$(printf '%*s' 90 '' | tr ' ' '#')"
done >"$work/scene/ROWS.ANS"

start_in_list --baud 2400 scene
key Return
sleep 1.5
title=$(xdotool getwindowname "$window")
echo "title while playing: $title"
[[ "$title" =~ ^Korvale2\ -\ ROWS\.ANS\ -\ 2400\ baud,\ [0-9]+\ of\ [0-9]+\ bytes,\ 0:[0-9][0-9]\ left$ ]] ||
  fail "the title does not tell the playback: $title"
import -window "$window" "$work/playing.png" || fail "cannot capture the window"
key space
sleep 0.5
import -window "$window" "$work/window.png" || fail "cannot capture the window"
[ "$(xdotool getwindowname "$window")" = "Korvale2 - ROWS.ANS" ] || fail "the title after Space: $(xdotool getwindowname "$window")"
key Escape
sleep 0.5
key Escape
wait_for_exit
[ "$code" -eq 0 ] || fail "exit code $code"

# The end state on the headless machine.
cat >"$work/same.keys" <<'EOF'
type y
baud 2400
at 8000 tap Enter
at 9000 tap Space
at 9500 screenshot headless.png
at 10000 tap Esc
at 11000 tap Esc
EOF
(cd "$work" && "$headless" same.keys scene >/dev/null 2>&1) || fail "the headless run failed"

playing=$(screen_difference playing)
differing=$(screen_difference window)
echo "after Space, pixels differing from the headless end state: $differing of 288000; while playing: $playing"
[ "${playing%%.*}" -gt 1000 ] 2>/dev/null || fail "while playing the screen was already the end ($playing pixels differ)"
[ "${differing%%.*}" -lt 100 ] 2>/dev/null || {
  cp "$work/window720.png" "$work/headless.png" "$work/diff.png" "${KORVALE_WINDOW_TEST_KEEP:-/tmp}/" 2>/dev/null
  fail "the window differs from the headless end state in $differing pixels"
}
echo "PASS"
