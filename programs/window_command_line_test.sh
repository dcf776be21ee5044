#!/usr/bin/env bash
# The real binary's command line, without a display: --help and --version print
# and end without a window, mistakes end with exit 2 and the usage, and a start
# without a display says so in one line of our own, with no library noise.
set -u
korvale2=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run EXPECTED_EXIT ARGS...: runs without a display, output in $work/out and $work/err.
run() {
  local expected=$1 code
  shift
  (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$korvale2" "$@" >"$work/out" 2>"$work/err")
  code=$?
  [ "$code" -eq "$expected" ] || fail "$*: exit $code, not $expected: $(cat "$work/out" "$work/err")"
}

run 0 --help
grep -q "^usage: korvale2 \[--scale=sharp|integer|smooth\] \[--baud=N\] \[--terminal\] \[--no-sound\] \[PACK\]$" "$work/out" || fail "--help prints no usage"
[ -s "$work/err" ] && fail "--help wrote to stderr: $(cat "$work/err")"
grep -q "Adlib" "$work/out" && fail "--help started the program"
run 0 --version
grep -q "^korvale2 [0-9]" "$work/out" || fail "--version prints no version: $(cat "$work/out")"
for mistake in --bogus "--scale=blurry" "a.dat b.dat"; do
  # shellcheck disable=SC2086
  run 2 $mistake
  grep -q "^korvale2: " "$work/err" && grep -q "^usage: " "$work/err" || fail "$mistake: no reason and usage on stderr"
done

# An option from outside reaches the terminal escaped: no control byte of its own.
run 2 $'--\e]2;pwned\a'
grep -q '^korvale2: unknown option "--\\x1B\]2;pwned\\x07"' "$work/err" && ! grep -q $'\e' "$work/err" ||
  fail "an option's control bytes reached stderr: $(cat -v "$work/err")"

# No display: exactly one line, ours.
run 1 some.dat
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^korvale2: cannot open a window" "$work/err" ||
  fail "without a display stderr is not our one line: $(cat "$work/err")"

# A display named but not there: said so, not "not set".
(cd "$work" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:12345 "$korvale2" some.dat >"$work/out" 2>"$work/err")
grep -q "^korvale2: cannot open a window: the display that DISPLAY or WAYLAND_DISPLAY names cannot be reached$" \
  "$work/err" || fail "an unreachable display is not named as such: $(cat "$work/err")"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
