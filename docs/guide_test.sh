#!/usr/bin/env bash
# Follows making-a-pack.md to the letter: runs its sh blocks, in order, as one
# script in an empty folder with the built tools on the PATH, then shows the
# pack it made on the headless machine and checks the panel, the list and the
# text on screen.
# usage: guide_test.sh GUIDE.md BUILD_DIR
set -u
guide=$(realpath "$1") build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in korvale2-pack amd-compile ans-render; do PATH="$build/tools/$tool:$PATH"; done
PATH="$build:$PATH"  # the programs: korvale2-headless
export PATH

awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0; next } inside' "$guide" >"$work/guide.sh"
[ -s "$work/guide.sh" ] || fail "the guide has no sh blocks"
(cd "$work" && bash -euo pipefail guide.sh >"$work/guide.out" 2>&1) || { cat "$work/guide.out"; fail "the guide's commands failed"; }
pack=$work/mypack/mypack.dat
[ -s "$pack" ] || fail "the guide made no mypack/mypack.dat"
[ -s "$work/mypack/panel.png" ] || fail "ans-render drew no panel.png"

mkdir "$work/show" && cp "$pack" "$work/show/korvale2.dat"
cat >"$work/show/keys" <<'KEYS'
type n
at 9000 text panel.txt
at 9100 tap Enter
at 10500 text item.txt
at 11000 tap Esc
at 12000 tap Esc
limit 30000
KEYS
(cd "$work/show" && korvale2-headless keys >"$work/show/out" 2>"$work/show/err") ||
  { cat "$work/show/out" "$work/show/err"; fail "the headless run of the pack failed"; }
for want in "[ My pack ]" "My first text" "Some art" "Welcome to my pack." "Esc: quit / close item"; do
  grep -qF "$want" "$work/show/panel.txt" || { cat "$work/show/panel.txt"; fail "the panel does not show \"$want\""; }
done
grep -qF "Hello from my pack." "$work/show/item.txt" || { cat "$work/show/item.txt"; fail "Enter did not show the text"; }
grep -q "^Arts: Kervo" "$work/show/out" || fail "the run did not end with the credits line"
echo "1 passed, 0 failed"
