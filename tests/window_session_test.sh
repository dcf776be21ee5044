#!/usr/bin/env bash
# A whole session of the real program in a real window under Xvfb, driven by
# real key presses: the music question, lists, a text, an .AMC text, an ANSI
# piece, scrolling, F2, Esc back and Esc out. Checks the credits line and the
# exit code, compares a capture of the window in the list with the headless
# rendering of the same moment, and measures the idle CPU of the viewer.
# usage: window_session_test.sh KORVALE2 KORVALE2_HEADLESS DEMO_DIR
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -u
korvale2=$(realpath "$1") headless=$(realpath "$2") demo=$(realpath "$3")
source "$(dirname "$0")/support/window_test.sh"
need_tools Xvfb xdotool import compare convert
[ -f "$demo/korvale2.dat" ] || { echo "FAIL: $demo/korvale2.dat is missing (build the demo_pack target)"; exit 1; }

start_window_test
export SDL_AUDIODRIVER=dummy
cp "$demo/korvale2.dat" "$work/"

hold() { xdotool keydown "$1" sleep "$2" keyup "$1"; sleep 0.4; }

# Whole-pixel scaling: the 720 x 400 screen sits unscaled in the middle of the
# 960 x 720 window, so that its capture is the screen pixel for pixel.
start_in_list

# To the texts list; a text scrolled; the same text in the alternate font; F2.
key Down Down Down Return
key Down Return
hold Down 0.2
key Next Home Escape
sleep 0.5
key Down Return
sleep 0.3
key Escape
sleep 0.5
key F2
sleep 1
import -window "$window" "$work/window.png" || fail "cannot capture the window"

# The viewer waiting in the list: CPU time over 10 s.
ticks=$(getconf CLK_TCK)
read -r -a before < <(cut -d' ' -f14,15 "/proc/$pid/stat")
sleep 10
read -r -a after < <(cut -d' ' -f14,15 "/proc/$pid/stat")
used=$(( after[0] + after[1] - before[0] - before[1] ))
echo "idle CPU of the viewer in the list: $(awk -v u="$used" -v t="$ticks" 'BEGIN { printf "%.2f", 100 * u / t / 10 }') % of one core"

# Back to the main list, the ANSI art list, a piece scrolled, out.
key Up Up Return
key Down Down Return
key Down Return
hold Down 0.2
key Escape
sleep 0.5
key Escape
wait_for_exit
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "^Arts: Kervo, Pulmak, Vestro & Ornik  Msx: Ornik  Code: Ru_Tosko$" "$work/out" || fail "no credits line"

# The same keys on the headless machine, and its picture of the moment.
cat >"$work/same.keys" <<'EOF'
type y
at 8000 tap Down
at 8500 tap Down
at 9000 tap Down
at 9500 tap Enter
at 10000 tap Down
at 10500 tap Enter
at 11000 tap Down 200
at 11500 tap PgDn
at 12000 tap Home
at 12500 tap Esc
at 13500 tap Down
at 14000 tap Enter
at 14800 tap Esc
at 15800 tap F2
at 17000 screenshot headless.png
at 18000 tap Esc
EOF
(cd "$work" && "$headless" same.keys >/dev/null 2>&1) || fail "the headless run failed"

differing=$(screen_difference window)
echo "pixels differing from the headless rendering: $differing of 288000"
[ "${differing%%.*}" -lt 100 ] 2>/dev/null || {
  cp "$work/window720.png" "$work/headless.png" "$work/diff.png" "${KORVALE_WINDOW_TEST_KEEP:-/tmp}/" 2>/dev/null
  fail "the window differs from the headless rendering in $differing pixels"
}
echo "PASS"
