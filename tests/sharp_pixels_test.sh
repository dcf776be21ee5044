#!/usr/bin/env bash
# Crisp pixels in a real window under Xvfb: with the default scaling, at the
# default window size, almost every pixel of the panel screen is one of the
# colours the screen itself has; blends come only where a pixel edge falls
# inside a window pixel (the 720 x 400 screen cannot map whole pixels onto
# 960 x 720). Linear scaling all the way is measured beside it. Alt+Enter
# without a window manager gives a window as large as the display.
# usage: sharp_pixels_test.sh KORVALE2 KORVALE2_HEADLESS DEMO_DIR
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -u
korvale2=$(realpath "$1") headless=$(realpath "$2") demo=$(realpath "$3")
source "$(dirname "$0")/support/window_test.sh"
need_tools Xvfb xdotool import compare convert
start_window_test
export SDL_AUDIODRIVER=dummy
cp "$demo/korvale2.dat" "$work/"

# The colours of the panel screen, from the headless rendering of it.
printf 'type n\nat 9000 screenshot panel.png\nat 9500 tap Esc\n' >"$work/panel.keys"
(cd "$work" && "$headless" panel.keys >/dev/null 2>&1) || fail "the headless run failed"
convert "$work/panel.png" -unique-colors "$work/palette.png"

# off_palette MODE: the share of the window's pixels, in per cent, whose colour
# the screen does not have, with the panel on screen.
off_palette() {
  (cd "$work" && exec "$korvale2" "--scale=$1" >"$work/out" 2>"$work/err") &
  pid=$!
  local window
  wait_for_question "$work/out" || fail "no window"
  window=$WINDOW
  xdotool key n
  # The intro (picture, fades, the panel from white) is over when the list's
  # highlight has its own magenta, in the middle of it for linear scaling too;
  # a loaded machine or a sanitizer build takes longer.
  wait_for_colour "$window" 245 42 AA00AA 90 || fail "$1: the panel did not appear"
  sleep 0.5
  import -window "$window" "$work/$1.png" || fail "cannot capture the window"
  if [ "$1" = sharp ]; then
    # Full screen with no window manager: the window itself must cover the display.
    xdotool key alt+Return
    for _ in $(seq 300); do
      xdotool getwindowgeometry "$window" | grep -q "Geometry: 1024x768" && break
      sleep 0.1
    done
    xdotool getwindowgeometry "$window" | grep -q "Geometry: 1024x768" ||
      fail "full screen without a window manager: $(xdotool getwindowgeometry "$window")"
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=""
  local size off
  size=$(identify -format '%w x %h' "$work/$1.png")
  [ "$size" = "960 x 720" ] || fail "$1: the window is $size, not 960 x 720"
  convert "$work/$1.png" +dither -remap "$work/palette.png" "$work/$1-remapped.png"
  off=$(compare -metric AE "$work/$1.png" "$work/$1-remapped.png" null: 2>&1)
  identify -format '%k' "$work/$1.png" >"$work/$1.colours"
  awk -v off="$off" 'BEGIN { printf "%.1f", 100 * off / (960 * 720) }'
}

# A failure inside $(...) ends only that subshell: its report is the captured text.
sharp=$(off_palette sharp) || { echo "$sharp"; exit 1; }
smooth=$(off_palette smooth) || { echo "$smooth"; exit 1; }
echo "window pixels outside the screen's colours: sharp $sharp % ($(cat "$work/sharp.colours") colours)," \
  "smooth $smooth % ($(cat "$work/smooth.colours") colours)"
awk -v s="$sharp" 'BEGIN { exit !(s <= 6.0) }' || fail "sharp scaling blends $sharp % of the window"
awk -v s="$sharp" -v m="$smooth" 'BEGIN { exit !(s <= 0.6 * m) }' || fail "sharp is not much sharper than smooth"
echo "PASS"
