# A private X server for the real-window tests. Sourced; needs Xvfb.
#
# start_xvfb: starts Xvfb on a display number that it picks itself and tells once
# it takes clients (-displayfd), so that window tests running side by side never
# meet on one display nor start before it is up. Exports DISPLAY and sets
# XVFB_PID. Returns 1 when it does not come up. -noreset: by default the server
# resets when its last client leaves, and a program that connects meanwhile (a
# test's next run, on a loaded machine) finds no display.
start_xvfb() {
  local fifo number=""
  fifo=$(mktemp -u)
  mkfifo "$fifo" || return 1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 20 number <"$fifo"
  rm -f "$fifo"
  if [ -z "$number" ]; then
    kill "$XVFB_PID" 2>/dev/null
    return 1
  fi
  export DISPLAY=:$number
}

# window_colour_is WINDOW X Y RRGGBB: whether the window's pixel at X,Y has that
# colour now. The capture has a time limit: import waits for a mouse click when
# the window is gone (the program ended meanwhile).
window_colour_is() {
  timeout 10 import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | grep -qi "#$4"
}

# wait_for_colour WINDOW X Y RRGGBB SECONDS: waits until the window's pixel at X,Y
# has that colour, for a test that must not act before the program has drawn a
# screen (however long a slow build takes to get there). Returns 1 on time-out.
wait_for_colour() {
  local window=$1 x=$2 y=$3 colour=$4 end=$((SECONDS + $5))
  while [ "$SECONDS" -lt "$end" ]; do
    window_colour_is "$window" "$x" "$y" "$colour" && return 0
    sleep 0.2
  done
  return 1
}

# wait_for_question OUT: waits (up to 60 s: a loaded machine or a sanitizer build
# is slow to open a window) until the program's window is there and
# its console, copied to the file OUT, has asked the music question; focuses the
# window and sets WINDOW. Returns 1 when no window or no question came.
wait_for_question() {
  local out=$1
  WINDOW=""
  for _ in $(seq 600); do
    WINDOW=$(xdotool search --name '^Korvale2$' 2>/dev/null | head -1)
    [ -n "$WINDOW" ] && grep -q "Adlib-muze" "$out" 2>/dev/null && break
    sleep 0.1
  done
  [ -n "$WINDOW" ] && grep -q "Adlib-muze" "$out" 2>/dev/null || return 1
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
  return 0
}
