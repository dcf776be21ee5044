#!/usr/bin/env bash
# The real binary in a real window under Xvfb, answered with real key presses:
# Esc at the music question, and N without an archive. The second run takes
# whatever sound there is (a server, a card or none): standard error then holds
# only the program's own lines. Exits 77 (skipped) without
# Xvfb or xdotool.
set -u
korvale2=$(realpath "$1")
source "$(dirname "$0")/support/window_test.sh"
need_tools Xvfb xdotool
start_window_test
export SDL_AUDIODRIVER=dummy
failures=0

# answer KEY EXPECTED_EXIT PATTERN [ENV...]: starts the program, types KEY into its window.
answer() {
  local key=$1 expected=$2 pattern=$3
  shift 3
  (cd "$work" && exec env "$@" "$korvale2" >"$work/out" 2>"$work/err") &
  local pid=$!
  if ! wait_for_question "$work/out"; then echo "FAIL: no window"; kill $pid; failures=$((failures + 1)); return; fi
  xdotool key "$key"
  local code=0
  for _ in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done  # 60 s: a loaded machine
  if kill -0 $pid 2>/dev/null; then kill $pid; echo "FAIL: $key did not end the program"; failures=$((failures + 1)); return; fi
  wait $pid; code=$?
  if [ "$code" -ne "$expected" ] || ! grep -q "$pattern" "$work/out"; then
    echo "FAIL: $key: exit $code, output:"; cat "$work/out" "$work/err"; failures=$((failures + 1))
  fi
}

answer Escape 0 "^ESC pressed\.\.\.$"
answer n 2 "^Runtime error 2 at [0-9A-F]\{4\}:[0-9A-F]\{4\}\.$" -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR \
  XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work"
grep -q "korvale2.dat" "$work/err" || { echo "FAIL: no explanation on stderr"; failures=$((failures + 1)); }
if grep -qv "^korvale2: " "$work/err"; then
  echo "FAIL: lines on stderr that are not ours:"; cat "$work/err"; failures=$((failures + 1))
fi

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
