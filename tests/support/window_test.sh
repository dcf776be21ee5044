# What every real-window test does around its own steps: the tools it needs, a
# work folder, a private X server, keys, the end of the program and the window's
# screen against the headless one. Sourced by tests/*.sh; sets and uses `work`
# (the folder), `pid` (the program, while it runs) and `code` (its exit code).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

# need_tools TOOL...: exits 77 (skipped) when one of them is not installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# start_window_test: makes the work folder and starts Xvfb; on exit, stops the
# program (when it runs) and Xvfb and removes the folder.
start_window_test() {
  work=$(mktemp -d)
  pid=""
  trap stop_window_test EXIT
  start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
  # The display drivers SDL loads keep memory that LeakSanitizer cannot even
  # name; leaks of our own code are the headless tests' business.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

stop_window_test() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$work"
}

# fail PROBLEM: the problem and what the program printed; exits 1.
fail() {
  echo "FAIL: $*"
  [ -f "$work/out" ] && { echo "--- stdout"; cat "$work/out"; }
  [ -f "$work/err" ] && { echo "--- stderr"; cat "$work/err"; }
  exit 1
}

# key NAME...: each key is held for 50 ms, long enough for the viewer's polling
# to see it and shorter than the list's 110 ms pause, so that the list moves by
# one entry. One xdotool process sends both events: starting a second one takes
# too long.
key() {
  local name
  for name in "$@"; do
    xdotool keydown "$name" sleep 0.05 keyup "$name"
    sleep 0.4
  done
}

# start_in_list ARGS...: starts the program in the work folder with
# --scale=integer and ARGS, answers the music question with Y and waits until the
# intro (picture, fades, the panel from white) is over: the list's highlight has
# its own magenta, however long a sanitizer build takes. Sets `pid` and `window`.
start_in_list() {
  (cd "$work" && exec "$korvale2" --scale=integer "$@" >"$work/out" 2>"$work/err") &
  pid=$!
  wait_for_question "$work/out" || fail "no window"
  window=$WINDOW
  key y
  wait_for_colour "$window" 218 183 AA00AA 90 || fail "the panel did not appear"
  sleep 0.5
}

# wait_for_exit: waits (up to 60 s) for the program to end after Esc in the
# list, and sets `code`; fails the test when it does not end.
wait_for_exit() {
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after Esc in the list"
  wait "$pid"
  code=$?
  pid=""
}

# screen_difference SHOT: how many pixels of the screen in work/SHOT.png (a
# capture of the whole-pixel window: the 720 x 400 screen in the middle of
# 960 x 720) differ from work/headless.png; the differences go to work/diff.png.
screen_difference() {
  convert "$work/$1.png" -crop 720x400+120+160 +repage "$work/${1}720.png"
  compare -metric AE -fuzz 10% "$work/${1}720.png" "$work/headless.png" "$work/diff.png" 2>&1 >/dev/null
}
