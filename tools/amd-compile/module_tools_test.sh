#!/usr/bin/env bash
# amd-compile, amd-dump and amd-render on the real binaries: round trip, outputs, refusals.
set -u
compile=$1 dump=$2 render=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $1"; [ -f "$work/out" ] && cat "$work/out"; failures=$((failures + 1)); }
check() {  # check NAME COMMAND...: the command must succeed
  local name=$1; shift
  "$@" >"$work/out" 2>&1 || fail "$name"
}
refuse() {  # refuse NAME PATTERN COMMAND...: the command must fail and say PATTERN
  local name=$1 pattern=$2; shift 2
  if "$@" >"$work/out" 2>&1 || ! grep -q -- "$pattern" "$work/out"; then fail "$name"; fi
}

cat > "$work/song.amds" <<'SONG'
title "Tools test"
instrument 1 "Organ" 01 10 F0 77 00 | 01 00 F0 77 00 | 01
order 0 0
pattern 0
00 C-4 01 7 005 | E-4 01 . ... |
16 G-4 01 1 002 |
31 ... .. 6 000 |
SONG
check "compile" "$compile" "$work/song.amds" "$work/song.amd"
check "dump" "$dump" "$work/song.amd" "$work/back.amds"
check "compile the dump" "$compile" "$work/back.amds" "$work/back.amd"
cmp -s "$work/song.amd" "$work/back.amd" || fail "the dump compiles to other bytes"
"$dump" "$work/song.amd" | cmp -s - "$work/back.amds" || fail "dump to standard output differs"

check "render" "$render" "$work/song.amd" "$work/song.wav" --seconds 1.5 --opl-log "$work/song.log"
[ "$(head -c 4 "$work/song.wav")" = RIFF ] || fail "no WAV header"
size=$(stat -c %s "$work/song.wav")
[ "$size" -eq $((44 + 2 * 74574)) ] || fail "1.5 s should be 74574 samples, the file has $size bytes"
# The sizes in the header are filled in once the sound is complete.
[ "$(od -An -tu4 -j4 -N4 "$work/song.wav" | tr -d ' ')" -eq $((36 + 2 * 74574)) ] || fail "RIFF size"
[ "$(od -An -tu4 -j40 -N4 "$work/song.wav" | tr -d ' ')" -eq $((2 * 74574)) ] || fail "data size"
# An existing output is replaced whole and keeps its permissions.
printf 'OLD' > "$work/old.wav" && chmod 600 "$work/old.wav"
check "render over a file" "$render" "$work/song.amd" "$work/old.wav" --seconds 0.5
[ "$(stat -c %a:%s "$work/old.wav")" = "600:$((44 + 2 * 24858))" ] || fail "the replaced file: $(stat -c %a:%s "$work/old.wav")"
[ -z "$(find "$work" -name '.*' -type f)" ] || fail "temporary files left: $(find "$work" -name '.*' -type f)"
head -1 "$work/song.log" | grep -qx "0 02 01" || fail "the log starts with the probe"
grep -q "^6 B0 31$" "$work/song.log" || fail "C-4 keyed on at tick 6"
check "render one loop" "$render" "$work/song.amd" "$work/loop.wav"

printf 'order 0\npattern 0\n00 C-4 02 . ... |\n' > "$work/bad.amds"
refuse "undefined instrument" "bad.amds:3: instrument 2 is not defined" "$compile" "$work/bad.amds" "$work/bad.amd"
refuse "missing source" "nope.amds: cannot open" "$compile" "$work/nope.amds" "$work/x.amd"
refuse "missing module" "nope.amd: cannot open" "$render" "$work/nope.amd" "$work/x.wav"
head -c 65536 /dev/zero > "$work/big.amd"
refuse "module too big" "at most 65535" "$dump" "$work/big.amd"
refuse "bad seconds" "positive number" "$render" "$work/song.amd" "$work/x.wav" --seconds -1
refuse "unwritable output" "cannot create" "$render" "$work/song.amd" "$work/no/such/dir.wav" --seconds 0.1
for tool in "$compile" "$dump" "$render"; do
  "$tool" --help | grep -q "^usage: " || fail "$tool --help"
  refuse "$tool without arguments" "usage: " "$tool"
done

[ "$failures" -eq 0 ] && echo "all module tool checks passed"
exit "$failures"
