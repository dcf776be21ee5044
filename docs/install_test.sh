#!/usr/bin/env bash
# cmake --install into a folder: the program, the tools, the demo pack, the
# documents and a man page each. Then the installed program, started with no
# pack in an empty folder, finds the installed pack through XDG_DATA_DIRS (in a
# window under Xvfb; that part is skipped without Xvfb, xdotool and ImageMagick).
# usage: install_test.sh BUILD_DIR
set -u
build=$(realpath "$1")
work=$(mktemp -d)
pid="" xvfb=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
root=$work/root/usr
programs="korvale2 korvale2-pack amd-compile amd-dump amd-render ans-render ans-video opl2-render korvale2-headless"
for program in $programs; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is not installed"
  page=$root/share/man/man1/$program.1
  if [ -f "$page" ]; then
    grep -q "^\.TH $program 1 " "$page" && grep -q "^$program \\\\- " "$page" || fail "$page has no title or name line"
    grep -q "usage: $program" "$page" || fail "$page has no usage"
  else
    fail "the man page $program.1 is not installed"
  fi
done
for file in share/korvale2/korvale2.dat share/doc/korvale2/FORMAT.md share/doc/korvale2/making-a-pack.md; do
  [ -s "$root/$file" ] || fail "$file is not installed"
done
cmp -s "$root/share/korvale2/korvale2.dat" "$build/demo/korvale2.dat" || fail "the installed pack is not the demo pack"

# start XDG_DATA_DIRS: the installed program with no pack in an empty folder,
# answered n; "running" once the list's highlight has its own magenta (the intro
# from a pack it found is over), else its exit. No fixed wait: a loaded machine
# or a sanitizer build takes its time for either.
start() {
  mkdir -p "$work/empty"
  (cd "$work/empty" && exec env -u SDL_AUDIODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/nohome" \
    XDG_DATA_DIRS="$1" "$root/bin/korvale2" >"$work/out" 2>"$work/err") &
  pid=$!
  wait_for_question "$work/out" || { echo "no window"; return; }
  local window=$WINDOW shown=""
  xdotool key n
  for _ in $(seq 450); do
    kill -0 "$pid" 2>/dev/null || break
    window_colour_is "$window" 131 41 AA00AA && { shown=1; break; }
    sleep 0.2
  done
  if [ -n "$shown" ]; then
    echo running
    kill "$pid"
    wait "$pid" 2>/dev/null
  elif kill -0 "$pid" 2>/dev/null; then
    echo "still running, no list shown"
    kill "$pid"
    wait "$pid" 2>/dev/null
  else
    wait "$pid"
    echo "exit $?"
  fi
  pid=""
}

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null; then
  source "$(dirname "$0")/../scripts/xvfb.sh"
  start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
  xvfb=$XVFB_PID
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  got=$(start "$work/elsewhere:$root/share")
  [ "$got" = running ] || fail "the installed pack was not found: $got: $(cat "$work/out" "$work/err")"
  if [ ! -e /usr/local/share/korvale2/korvale2.dat ] && [ ! -e /usr/share/korvale2/korvale2.dat ]; then
    got=$(start "$work/elsewhere")
    [ "$got" = "exit 2" ] && grep -q "korvale2.dat: cannot open" "$work/err" ||
      fail "without an installed pack: $got: $(cat "$work/err")"
  fi
else
  echo "the lookup in a window is skipped: no Xvfb, xdotool or ImageMagick"
fi

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
