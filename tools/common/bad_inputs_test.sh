#!/usr/bin/env bash
# Every tool against bad inputs and outputs that must not be written: the exit
# code, the message, and the folder afterwards byte for byte (an existing output
# untouched, no temporary file left).
#   bad_inputs_test.sh PACK AMD-COMPILE AMD-DUMP AMD-RENDER ANS-RENDER OPL2-RENDER KORVALE2-HEADLESS
set -u
pack=$1 compile=$2 dump=$3 render=$4 ans=$5 opl=$6 headless=$7
# A full disk: a small tmpfs of our own where a mount namespace can be had, else
# a file size limit, which fails the same writes.
if [ "${BAD_INPUTS_IN_NAMESPACE:-}" != 1 ] && unshare --user --map-root-user --mount true 2>/dev/null; then
  BAD_INPUTS_IN_NAMESPACE=1 exec unshare --user --map-root-user --mount "$0" "$@"
fi
work=$(mktemp -d)
trap 'umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
full_reason="No space left on device"
mkdir -p "$work/full"
if [ "${BAD_INPUTS_IN_NAMESPACE:-}" = 1 ] && mount -t tmpfs -o size=64k none "$work/full" 2>/dev/null; then
  fill_disk() { head -c 1M /dev/zero > "$work/full/filler" 2>/dev/null; }
  limited() { "$@"; }
else
  full_reason="File too large"
  fill_disk() { :; }
  # The messages go through a pipe, which the limit does not reach.
  limited() { (ulimit -f 0; trap '' XFSZ; "$@") 2>&1 | cat; return "${PIPESTATUS[0]}"; }
fi

# The folder every case starts from.
fixture="$work/fixture"
mkdir -p "$fixture/sub" "$fixture/own"
cd "$fixture" || exit 1
ln -s "$work/full" full
cat > song.amds <<'SONG'
instrument 1 "Organ" 01 10 F0 77 00 | 01 00 F0 77 00 | 01
order 0
pattern 0
00 C-4 01 . ... |
SONG
"$compile" song.amds song.amd >/dev/null 2>&1 || { echo "FAIL: the fixture module does not compile"; exit 1; }
printf 'hello\r\n' > a.txt
printf 'other' > sub/A.TXT
printf 'OLD CONTENT' > old.dat
printf 'X' > own/OWN.DAT
"$pack" create OWN.DAT own/OWN.DAT >/dev/null  # an archive whose entry has its own name
printf '\x1b[1;31mart' > art.ans
printf 'end 4294967295\n' > long.ops
printf 'end 178977601\n' > hour.ops
printf '0 20 01\nend 100\n' > short.ops
printf 'type \\e\n' > esc.keys
printf 'type \\e\nsound self.keys\n' > self.keys
printf 'type \\e\nat 0 screenshot /dev/full\n' > device.keys
printf 'type \\e\nat 0 text korvale2.dat\n' > archive.keys
printf 'type \\e\nsound old.dat\n' > overpack.keys
printf 'type \\e\nvideo link.mkv\n' > video.keys
printf 'type \\e\nsound link.wav\n' > link.keys
printf 'type \\e\nsound full/old.bin\n' > fullsound.keys
printf 'type y\n' > yes.keys
printf 'type \\e\nat 0 text s.out\nsound ./s.out\n' > twice.keys
printf 'type \\e\nat 0 screenshot full/old.bin\n' > fullshot.keys
for i in $(seq 40); do cat song.amds; done | head -c 2000 > text.amd
: > empty.amd
# Modules that are long enough but not laid out as modules.
head -c 1094 song.amd > short.amd
{ head -c 932 song.amd; printf '\xc8'; tail -c +934 song.amd; } > length.amd
{ head -c 1090 song.amd; printf '\x00\x00'; tail -c +1093 song.amd; } > notracks.amd
{ head -c 1092 song.amd; printf '\x40\x02'; tail -c +1095 song.amd; } > tracknumber.amd
printf 'KORV2\x1a\x00\x00\x00\x00' > korvale2.dat
ln -s a.txt link.wav
ln -s a.txt link.mkv
ln -s old.dat link.dat
mkfifo fifo.dat
cd "$work" || exit 1

snapshot() {  # every name in the folder, with its kind and its bytes
  (cd "$1" && find . -mindepth 1 -path ./filler -prune -o -print | LC_ALL=C sort | while read -r f; do
    if [ -L "$f" ]; then echo "$f -> $(readlink "$f")"
    elif [ -f "$f" ]; then echo "$f $(md5sum < "$f")"
    else echo "$f $(stat -c %F "$f")"; fi
  done)
}

failures=0 cases=0
# refused NAME CODE MESSAGE COMMAND...: run in a fresh copy of the fixture, the
# command exits with CODE, says MESSAGE, and leaves the folder as it was.
refused() {
  local name=$1 code=$2 message=$3; shift 3
  cases=$((cases + 1))
  rm -rf "$work/case" && cp -a "$fixture" "$work/case"
  find "$work/full" -mindepth 1 -delete && printf 'OLD CONTENT' > "$work/full/old.bin"
  local before; before=$(snapshot "$work/case"; snapshot "$work/full")
  (cd "$work/case" && fill_disk; limited "$@") >"$work/out" 2>&1
  local rc=$? problem=""
  local after; after=$(snapshot "$work/case"; snapshot "$work/full")
  [ "$rc" -eq "$code" ] || problem="exit code $rc, expected $code"
  grep -qF -- "$message" "$work/out" || problem="$problem; no message '$message'"
  [ "$before" = "$after" ] || problem="$problem; files changed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]')"
  if [ -n "$problem" ]; then
    echo "FAIL: $name: $problem"; sed 's/^/  | /' "$work/out"; failures=$((failures + 1))
  fi
}

# korvale2-pack
refused "pack create over a device" 1 "/dev/full: exists and is a character device; not replaced" \
  "$pack" create /dev/full a.txt
refused "pack create over a FIFO" 1 "fifo.dat: exists and is a FIFO; not replaced" "$pack" create fifo.dat a.txt
refused "pack create over a link" 1 "link.dat: is a symbolic link; not replaced" "$pack" create link.dat a.txt
refused "pack create over a folder" 1 "sub: exists and is a directory; not replaced" "$pack" create sub a.txt
refused "pack create without files" 2 "create needs an output file and at least one file" "$pack" create old.dat
refused "pack create over its input" 1 "a.txt: names the same file as the input a.txt; not overwritten" \
  "$pack" create a.txt song.amd a.txt
refused "pack create, two files of one name" 1 \
  "sub/A.TXT: its entry name \"A.TXT\" is also that of a.txt (names compare with a..z in upper case)" \
  "$pack" create new.dat a.txt sub/A.TXT
refused "pack create on a full disk" 1 "full/old.bin: cannot write: $full_reason" \
  "$pack" create full/old.bin song.amd song.amds
refused "pack create, a missing input" 1 "nothing.txt: cannot open: No such file or directory" \
  "$pack" create new.dat a.txt nothing.txt
refused "pack, unknown command" 2 "unknown command \"frob\"" "$pack" frob old.dat
refused "pack create, a device as a file" 1 "/dev/zero: more than 65535 bytes; an archive entry holds at most 65535" \
  "$pack" create new.dat a.txt /dev/zero
refused "pack list to a full disk" 1 "standard output: cannot write: No space left on device" \
  sh -c "\"$pack\" list korvale2.dat > /dev/full"
refused "pack extract over the archive" 1 "./OWN.DAT: names the same file as the input OWN.DAT" \
  "$pack" extract OWN.DAT
# amd-compile
refused "compile over its source" 1 "song.amds: names the same file as the input song.amds; not overwritten" \
  "$compile" song.amds song.amds
refused "compile over a device" 1 "/dev/full: exists and is a character device" "$compile" song.amds /dev/full
refused "compile over a module on a full disk" 1 "full/old.bin: cannot write: $full_reason" \
  "$compile" song.amds full/old.bin
refused "compile a device" 1 "/dev/zero: more than 16777216 bytes" "$compile" /dev/zero out.amd
# amd-dump
refused "dump a device" 1 "/dev/zero: more than 65535 bytes" "$dump" /dev/zero
refused "dump of its source (arguments swapped)" 1 \
  "song.amds: not a music module: 94 bytes, shorter than the song header (a module has at least 1095)" \
  "$dump" song.amds song.amd
refused "dump of an empty file" 1 "empty.amd: not a music module: 0 bytes" "$dump" empty.amd
refused "dump of text" 1 "text.amd: not a music module: track 1 of 29812 has the number 29285 (0 to 575)" "$dump" text.amd out.amds
refused "dump of a module cut short" 1 "short.amd: not a music module: track 1 of 2 (number 0) ends past the end of the file" \
  "$dump" short.amd
refused "dump, SongLength past the order list" 1 \
  "length.amd: not a music module: SongLength 200 is past the 128 positions of the order list" "$dump" length.amd
refused "dump, no tracks" 1 "notracks.amd: not a music module: TrackCount is 0 (at least 1)" "$dump" notracks.amd
refused "dump, a track number past 575" 1 "tracknumber.amd: not a music module: track 1 of 2 has the number 576 (0 to 575)" \
  "$dump" tracknumber.amd
refused "dump over its input" 1 "names the same file as the input" "$dump" song.amd song.amd
refused "dump to a full disk" 1 "standard output: cannot write: No space left on device" \
  sh -c "\"$dump\" song.amd > /dev/full"
refused "dump to a full file" 1 "full/old.bin: cannot write: $full_reason" "$dump" song.amd full/old.bin
# amd-render
for seconds in inf 1e20 1e9 nan -1 0 43195.01; do
  refused "render --seconds $seconds" 2 "--seconds needs a positive number of at most 43195, not '$seconds'" \
    "$render" song.amd out.wav --seconds "$seconds"
done
for loops in 0 1.5 1001 1e6; do
  refused "render --loops $loops" 2 "--loops needs a whole number from 1 to 1000, not '$loops'" \
    "$render" song.amd out.wav --loops "$loops"
done
refused "render an empty file" 1 "empty.amd: not a music module: 0 bytes" "$render" empty.amd out.wav
refused "render text" 1 "song.amds: not a music module" "$render" song.amds out.wav
refused "render over a link" 1 "link.wav: is a symbolic link; not replaced" "$render" song.amd link.wav --seconds 1
refused "render over its input" 1 "names the same file as the input" "$render" song.amd song.amd --seconds 1
refused "render, log over the module" 1 "names the same file as the input" \
  "$render" song.amd out.wav --seconds 1 --opl-log song.amd
refused "render, log and sound in one file" 1 "out.wav: named as both the sound and the log" \
  "$render" song.amd out.wav --seconds 1 --opl-log out.wav
refused "render, log and sound one file by two names" 1 "new.wav: named as both the sound and the log (as ./new.wav)" \
  "$render" song.amd new.wav --seconds 1 --opl-log ./new.wav
refused "render a device" 1 "/dev/zero: more than 65535 bytes" "$render" /dev/zero out.wav
refused "render on a full disk" 1 "full/old.bin: cannot write: $full_reason" "$render" song.amd full/old.bin --seconds 1
refused "render, the log on a full disk" 1 "full/old.bin: cannot write: $full_reason" \
  "$render" song.amd out.wav --seconds 1 --opl-log full/old.bin
# ans-render
refused "ans-render over a device" 1 "/dev/full: exists and is a character device" "$ans" art.ans /dev/full
refused "ans-render over its input" 1 "names the same file as the input" "$ans" art.ans art.ans
refused "ans-render on a full disk" 1 "full/old.bin: cannot write: $full_reason" "$ans" art.ans full/old.bin
refused "ans-render a device" 1 "/dev/zero: more than 65535 bytes" "$ans" /dev/zero out.png
refused "ans-render, a device as the font" 1 "/dev/zero: more than 65535 bytes" "$ans" art.ans out.png --font /dev/zero
# opl2-render
refused "opl2-render a device" 1 "/dev/zero: more than 67108864 bytes" "$opl" /dev/zero out.raw
refused "opl2-render, end past an hour" 1 \
  "long.ops: end 4294967295 is more than an hour of sound (at most 178977600 samples)" "$opl" long.ops out.raw
refused "opl2-render, one sample past an hour" 1 "hour.ops: end 178977601 is more than an hour" "$opl" hour.ops out.raw
refused "opl2-render over its script" 1 "names the same file as the input" "$opl" hour.ops hour.ops
refused "opl2-render on a full disk" 1 "full/old.bin: cannot write: $full_reason" "$opl" short.ops full/old.bin
# korvale2-headless (74: an output cannot be written)
refused "headless sound over its script" 74 "self.keys: names the same file as the input self.keys" \
  "$headless" self.keys
refused "headless screenshot over a device" 74 "/dev/full: exists and is a character device" "$headless" device.keys
refused "headless text over the archive" 74 "korvale2.dat: names the same file as the input korvale2.dat" \
  "$headless" archive.keys
refused "headless sound over the pack it shows" 74 "old.dat: names the same file as the input old.dat" \
  "$headless" overpack.keys old.dat
refused "headless sound over a link" 74 "link.wav: is a symbolic link" "$headless" link.keys
refused "headless video over a link" 74 "link.mkv: is a symbolic link" "$headless" video.keys
refused "headless, a device as the script" 64 "/dev/zero: more than 16777216 bytes" "$headless" /dev/zero
refused "headless, a FIFO as the pack" 2 "fifo.dat: cannot open: is not a regular file" \
  timeout 60 "$headless" yes.keys fifo.dat
refused "headless, the text and the sound in one file" 74 "./s.out: named for both the text at 0 ms and the sound" \
  "$headless" twice.keys
refused "headless sound on a full disk" 74 "full/old.bin: cannot write: $full_reason" "$headless" fullsound.keys
refused "headless screenshot on a full disk" 74 "full/old.bin: cannot write: $full_reason" "$headless" fullshot.keys

# An interrupted run takes its temporary file along and leaves the old output.
cases=$((cases + 1))
rm -rf "$work/case" && cp -a "$fixture" "$work/case" && cd "$work/case" || exit 1
printf 'OLD' > out.wav
"$render" song.amd out.wav --seconds 40000 2>/dev/null &
pid=$!
# (up to a minute for the file to appear: a loaded machine or a sanitizer build is slow to start)
for _ in $(seq 1200); do compgen -G '.out.wav.*' >/dev/null && break; sleep 0.05; done
compgen -G '.out.wav.*' >/dev/null || echo "note: the render made no temporary file in time"
kill -TERM "$pid"; wait "$pid"; rc=$?
[ "$rc" -eq 143 ] && [ "$(cat out.wav)" = OLD ] && ! compgen -G '.out.wav.*' >/dev/null ||
  { echo "FAIL: interrupted render: exit $rc, out.wav $(head -c 8 out.wav | od -c | head -1), $(ls -a)"; failures=$((failures + 1)); }

# --force: a module the check refuses is played or dumped as the viewer takes it,
# the check's message a warning.
for forced in "render|forced.wav|played as the viewer plays it" "dump|forced.amds|dumped as the viewer reads it"; do
  IFS='|' read -r tool output said <<<"$forced"
  cases=$((cases + 1))
  rm -rf "$work/case" && cp -a "$fixture" "$work/case" && cd "$work/case" || exit 1
  if [ "$tool" = render ]; then "$render" tracknumber.amd "$output" --seconds 1 --force; else "$dump" tracknumber.amd "$output" --force; fi \
    >"$work/out" 2>&1
  rc=$?
  message="tracknumber.amd: not a music module: track 1 of 2 has the number 576 (0 to 575); $said (--force)"
  [ "$rc" -eq 0 ] && [ -s "$output" ] && grep -qF -- "$message" "$work/out" ||
    { echo "FAIL: $tool --force: exit $rc, $(ls "$output" 2>&1)"; cat "$work/out"; failures=$((failures + 1)); }
done
cd "$work" || exit 1

# Names and paths reach the terminal escaped: C1 bytes (9Bh is a CSI, raw or in
# UTF-8), newlines, NUL; valid UTF-8 stays as it is.
says() {  # says NAME MESSAGE COMMAND...: what the command prints holds MESSAGE
  local name=$1 message=$2; shift 2
  cases=$((cases + 1))
  "$@" > "$work/out" 2>&1
  grep -qF -- "$message" "$work/out" || { echo "FAIL: $name"; cat -v "$work/out"; failures=$((failures + 1)); }
}
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x00\\x00"; }
{ printf 'KORV2\x1a'; le32 3
  le32 6; printf 'A\x9b2J.X'; le32 0; le32 1
  le32 5; printf 'B\nC.X'; le32 0; le32 1
  le32 5; printf 'D\x00E.X'; le32 0; le32 1
  printf 'Z'; } > names.dat
says "list, a C1 byte" 'A\x9B2J.X ' "$pack" list names.dat
says "list, a newline" 'B\x0AC.X ' "$pack" list names.dat
says "list, a NUL" 'D\x00E.X ' "$pack" list names.dat
says "extract, a missing name" 'no entry named "D"' "$pack" extract names.dat 'D' -C .
says "a path with control bytes" 'bad\x9B[2J\x0Aname.amd: cannot open' "$render" $'bad\x9b[2J\nname.amd' out.wav
says "a C1 control in UTF-8" 'c1\xC2\x9B.amd: cannot open' "$render" $'c1\xc2\x9b.amd' out.wav
says "a UTF-8 path" $'caf\xc3\xa9.amd: cannot open' "$render" $'caf\xc3\xa9.amd' out.wav

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
