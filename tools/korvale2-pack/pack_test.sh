#!/usr/bin/env bash
# Round trip and refusals of korvale2-pack, run on the real binary.
set -u
pack=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check NAME COMMAND...: the command must succeed
  local name=$1; shift
  if ! "$@" >"$work/out" 2>&1; then echo "FAIL: $name"; cat "$work/out"; failures=$((failures + 1)); fi
}
refuse() {  # refuse NAME PATTERN COMMAND...: the command must fail and say PATTERN
  local name=$1 pattern=$2; shift 2
  if "$@" >"$work/out" 2>&1 || ! grep -q -- "$pattern" "$work/out"; then
    echo "FAIL: $name"; cat "$work/out"; failures=$((failures + 1))
  fi
}

mkdir -p "$work/in" "$work/out1" "$work/out2"
printf 'Hello "MAIN.AL"\r\n' > "$work/in/main.al"
head -c 65535 /dev/urandom > "$work/in/Big.Bin"
: > "$work/in/empty.asc"
printf '\x80\xff' > "$work/in/hi.ans"

check "create" "$pack" create "$work/a.dat" "$work/in/main.al" "$work/in/Big.Bin" "$work/in/empty.asc" "$work/in/hi.ans"
check "list" "$pack" list "$work/a.dat"
for name in MAIN.AL BIG.BIN EMPTY.ASC HI.ANS; do
  grep -q "^$name " "$work/out" || { echo "FAIL: list lacks $name"; failures=$((failures + 1)); }
done
grep -q "^BIG.BIN  *65535 " "$work/out" || { echo "FAIL: list size"; failures=$((failures + 1)); }
# --sauce: the record's title, author, group and date beside the entry that has one.
{ printf 'art\x1aSAUCE00%-35s%-20s%-20s%-8s' "Night Piece" "Artist" "Group" "19960501"
  head -c 38 /dev/zero; } > "$work/in/night.ans"
check "create with SAUCE" "$pack" create "$work/s.dat" "$work/in/night.ans" "$work/in/main.al"
check "list --sauce" "$pack" list "$work/s.dat" --sauce
grep -q "^NIGHT.ANS .*  Night Piece / Artist / Group / 19960501$" "$work/out" ||
  { echo "FAIL: list --sauce"; cat "$work/out"; failures=$((failures + 1)); }
grep -q "^MAIN.AL .*[0-9]  $" "$work/out" ||
  { echo "FAIL: list --sauce without a record"; cat "$work/out"; failures=$((failures + 1)); }
# --sauce: the format and size in cells of each piece of art.
check "list --sauce formats" "$pack" list "$work/a.dat" --sauce
grep -q "^BIG.BIN .*  bin 160 x 205  $" "$work/out" ||
  { echo "FAIL: list --sauce format"; cat "$work/out"; failures=$((failures + 1)); }
check "extract all" "$pack" extract "$work/a.dat" -C "$work/out1"
cmp -s "$work/in/Big.Bin" "$work/out1/BIG.BIN" || { echo "FAIL: BIG.BIN differs"; failures=$((failures + 1)); }
cmp -s "$work/in/main.al" "$work/out1/MAIN.AL" || { echo "FAIL: MAIN.AL differs"; failures=$((failures + 1)); }
[ -f "$work/out1/EMPTY.ASC" ] && [ ! -s "$work/out1/EMPTY.ASC" ] || { echo "FAIL: EMPTY.ASC"; failures=$((failures + 1)); }
check "extract by name in any case" "$pack" extract "$work/a.dat" hi.ans -C "$work/out2"
[ "$(ls "$work/out2")" = "HI.ANS" ] || { echo "FAIL: extract by name wrote $(ls "$work/out2")"; failures=$((failures + 1)); }
refuse "extract a missing name" "no entry named" "$pack" extract "$work/a.dat" NOPE.TXT -C "$work/out2"
check "-C before the archive" "$pack" extract -C "$work/out2" "$work/a.dat" MAIN.AL
refuse "-C without its folder" "-C needs a value" "$pack" extract "$work/a.dat" -C
refuse "--sauce beside create" "--sauce is an option of list" "$pack" create "$work/c.dat" "$work/in/main.al" --sauce
refuse "-C beside list" "-C is an option of extract" "$pack" list "$work/a.dat" -C "$work/out2"
refuse "an unknown option" "unknown option --all" "$pack" list "$work/a.dat" --all

long=$(printf 'N%.0s' $(seq 1 33))
: > "$work/in/$long"
refuse "name over 32 bytes" "at most 32" "$pack" create "$work/b.dat" "$work/in/$long"
head -c 65536 /dev/zero > "$work/in/toobig"
refuse "entry over 65535 bytes" "at most 65535" "$pack" create "$work/b.dat" "$work/in/toobig"
mkdir -p "$work/many"
(cd "$work/many" && for i in $(seq 1 1599); do : > "F$i"; done)
refuse "more than 1598 entries" "at most 1598" "$pack" create "$work/b.dat" "$work/many"/*
[ ! -e "$work/b.dat" ] || { echo "FAIL: a refused create left a file"; failures=$((failures + 1)); }
refuse "missing input" "nothing.txt" "$pack" create "$work/b.dat" "$work/in/nothing.txt"
refuse "missing archive" "cannot open" "$pack" list "$work/none.dat"

# An archive whose names try to leave the folder: header, count 2, records, data.
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x00\\x00"; }
{ printf 'KORV2\x1a'; le32 2
  le32 9; printf '../escape'; le32 0; le32 1
  le32 4; printf 'SAFE'; le32 1; le32 1
  printf 'XY'; } > "$work/evil.dat"
mkdir -p "$work/jail"
refuse "names with separators" "not a plain file name" "$pack" extract "$work/evil.dat" -C "$work/jail"
[ ! -e "$work/escape" ] && [ -f "$work/jail/SAFE" ] || { echo "FAIL: extract left the folder"; failures=$((failures + 1)); }
ln -s "$work/outside" "$work/jail/LINK"
{ printf 'KORV2\x1a'; le32 1; le32 4; printf 'LINK'; le32 0; le32 1; printf 'Z'; } > "$work/link.dat"
refuse "a planted link" "LINK" "$pack" extract "$work/link.dat" -C "$work/jail"
[ ! -e "$work/outside" ] || { echo "FAIL: extract followed a link"; failures=$((failures + 1)); }

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]
