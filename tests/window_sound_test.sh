#!/usr/bin/env bash
# The music of the real program in a real window, through a real sound server:
# records the monitor of the null sink "korvale" while the first module plays,
# and compares it with the headless rendering of the same module: the music is
# there, it has no gap of silence over 5 ms while it plays, and its level is
# within 1 dB of the headless one.
# usage: window_sound_test.sh KORVALE2 KORVALE2_HEADLESS DEMO_DIR
# Exits 77 (skipped) without Xvfb, xdotool, parecord, python3 or a reachable
# sound server with that sink (./test starts one, see scripts/sound_server.sh).
set -u
korvale2=$(realpath "$1") headless=$(realpath "$2") demo=$(realpath "$3")
source "$(dirname "$0")/support/window_test.sh"
need_tools Xvfb xdotool import parecord pactl python3
pactl list short sinks 2>/dev/null | grep -q "^[0-9]*[[:space:]]korvale[[:space:]]" ||
  { echo "SKIP: no sound server with the sink korvale"; exit 77; }
[ -f "$demo/korvale2.dat" ] || { echo "FAIL: $demo/korvale2.dat is missing (build the demo_pack target)"; exit 1; }

start_window_test
recorder=""
trap '[ -n "$recorder" ] && kill "$recorder" 2>/dev/null; stop_window_test' EXIT
export SDL_AUDIODRIVER=pulseaudio
cp "$demo/korvale2.dat" "$work/"

parecord --raw --device=korvale.monitor --format=s16le --rate=48000 --channels=1 >"$work/window.raw" 2>"$work/rec.err" &
recorder=$!
(cd "$work" && exec "$korvale2" >"$work/out" 2>"$work/err") &
pid=$!
wait_for_question "$work/out" || fail "no window"
window=$WINDOW
xdotool key y
# The intro is over when the list's highlight has its own magenta (a sanitizer
# build takes longer); then the list, with the module playing.
wait_for_colour "$window" 131 41 AA00AA 90 || fail "the panel did not appear"
sleep 5
kill "$recorder"
wait "$recorder" 2>/dev/null
recorder=""
xdotool key Escape
wait_for_exit
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "no sound device" "$work/err" && fail "the program found no sound device"

printf 'type y\nsound headless.wav\nat 16000 tap Esc\n' >"$work/same.keys"
(cd "$work" && "$headless" same.keys >/dev/null 2>&1) || fail "the headless run failed"

# From the first sample of the music on, 8 s of each: the RMS level, and the
# longest run of samples at silence.
python3 - "$work/window.raw" "$work/headless.wav" <<'PY' || fail "the recorded music differs from the headless one"
import array, math, sys, wave

def measure(samples, rate, name):
    start = next((i for i, x in enumerate(samples) if abs(x) > 64), None)
    if start is None or len(samples) - start < 8 * rate:
        print(f"{name}: no 8 s of music (start {start}, {len(samples) / rate:.1f} s recorded)")
        sys.exit(1)
    span = samples[start:start + 8 * rate]
    level = 10 * math.log10(sum(x * x for x in span) / len(span) / 32768**2)
    run = longest = 0
    for x in span:
        run = run + 1 if abs(x) <= 2 else 0
        longest = max(longest, run)
    print(f"{name}: music from {start / rate:.2f} s, level {level:.2f} dBFS, longest silence {1000 * longest / rate:.2f} ms")
    return level, 1000 * longest / rate

recorded = array.array("h")
with open(sys.argv[1], "rb") as f:
    recorded.frombytes(f.read())
with wave.open(sys.argv[2]) as w:
    rendered = array.array("h", w.readframes(w.getnframes()))
    rate = w.getframerate()
window_level, window_gap = measure(recorded, 48000, "window")
headless_level, headless_gap = measure(rendered, rate, "headless")
difference = window_level - headless_level
print(f"level difference {difference:+.2f} dB")
ok = abs(difference) <= 1.0 and window_gap <= max(5.0, headless_gap)
sys.exit(0 if ok else 1)
PY
echo "PASS"
