"""KORVALE.AMD - the opening theme. D minor, 125 beats a minute (speed 6 at 50 ticks
a second, four rows a beat, one bar = 16 rows, one pattern = four bars).

Channels: 0 bass, 1-3 pad chord, 4 lead, 5 bell arpeggios / echo of the lead,
6 kick, 7 snare, 8 hats and crash.

Form: intro (2 patterns), theme A A' B B', A A' with echo, breakdown, B B' with echo,
A A' and a jump back to the first theme pattern."""

from tracker import Song, mel, hits, note

S = Song('Korvale', """korvale.amds - the opening theme of the demo pack (written by gen_music.py)
D minor, speed 6 at 50 ticks a second: 16 rows a bar, four bars a pattern.
Channels: 0 bass, 1-3 pad chord, 4 lead, 5 bell / echo, 6 kick, 7 snare, 8 hats.""")

BASS = S.inst(1, 'Round bass', '21 17 F4 56 00 | 21 00 F3 25 00 | 0A', 'FM, bright attack settling')
PAD = S.inst(2, 'Warm pad', '22 26 64 24 00 | A1 0E 64 23 00 | 06', 'slow attack, tremolo bit')
LEAD = S.inst(3, 'Lead', '21 1B F2 14 00 | 61 02 E2 13 00 | 0C', 'vibrato bit on the carrier')
ECHO = S.inst(4, 'Echo lead', '21 20 F2 14 00 | 61 12 E2 13 00 | 0C', 'the lead, softer')
BELL = S.inst(5, 'Bell', '05 1E F4 F4 00 | 01 0C F4 F4 00 | 04', 'FM 5:1, dies away')
KICK = S.inst(6, 'Kick', '00 0C F8 F8 00 | 00 00 F7 F7 00 | 00', 'sine, pitch slides down')
SNARE = S.inst(7, 'Snare', '0F 02 F7 F7 00 | 02 04 F8 F8 00 | 0E', 'noise: feedback 7, x15')
HAT = S.inst(8, 'Closed hat', '0F 00 FA FA 00 | 0F 06 FA FA 00 | 0E', 'short noise')
OHAT = S.inst(9, 'Open hat', '0F 00 F8 F8 00 | 0F 08 F8 F8 00 | 0E', 'longer noise')
CRASH = S.inst(10, 'Crash', '0F 00 F6 F6 00 | 0C 0E F6 F6 00 | 0E', 'long noise')

CHORDS = {
    # bass root, pad voicing, bell arpeggio tones
    'Dm': ('D2', ('A3', 'D4', 'F4'), ('D5', 'F5', 'A5', 'D6')),
    'Bb': ('A#1', ('A#3', 'D4', 'F4'), ('A#4', 'D5', 'F5', 'A#5')),
    'F': ('F2', ('A3', 'C4', 'F4'), ('F4', 'A4', 'C5', 'F5')),
    'C': ('C2', ('G3', 'C4', 'E4'), ('C5', 'E5', 'G5', 'C6')),
    'Gm': ('G1', ('G3', 'A#3', 'D4'), ('G4', 'A#4', 'D5', 'G5')),
    'A': ('A1', ('A3', 'C#4', 'E4'), ('A4', 'C#5', 'E5', 'A5')),
}
PROG_A = ['Dm', 'Bb', 'F', 'C']
PROG_B = ['Gm', 'Dm', 'Bb', 'A']

DRUMS = {
    'k': ('F3', KICK, 2, 60),
    's': ('G3', SNARE, None, None),
    'A': ('G3', SNARE, 3, 90),        # accent: carrier at full level
    'g': ('G3', SNARE, 4, 26),        # ghost note
    'x': ('C6', HAT, None, None),
    'h': ('C6', HAT, 4, 34),          # soft hat
    'o': ('C6', OHAT, None, None),
    'c': ('C5', CRASH, None, None),
}

KICK_MAIN = 'k.......k.k.....'
KICK_ALT = 'k.....k...k.....'
SNARE_MAIN = '....s.......s...'
SNARE_FILL = '....s.......s.gs'
SNARE_ROLL = '....s...s.g.sAAA'
HATS = 'h.x.h.x.h.x.h.x.'
HATS_OPEN = 'h.x.h.x.h.x.h.o.'

# The theme: four bars per line, 16 rows a bar.
THEME_A = ('A4:2 D5:2 F5:4 E5:2 D5:2 A5:4 '
           'G5:4 F5:2 D5:2 F5:8 '
           'A4:2 C5:2 F5:4 E5:2 F5:2 C6:4 '
           'A#5:3 A5:1 G5:4 E5:8')
THEME_A2 = ('A4:2 D5:2 F5:4 E5:2 D5:2 A5:4 '
            'G5:4 F5:2 G5:2 A5:8 '
            'C6:4 A5:2 F5:2 ~C6:4{8.10} D6:2 C6:2 '
            'A#5:2 A5:2 G5:4 E5:2 C5:2 D5:4')
THEME_B = ('D5:6 A#4:2 G4:4 A#4:2 D5:2 '
           'F5:6 E5:2 D5:4 A4:4 '
           'A#4:2 D5:2 F5:4 A#5:4 A5:2 G5:2 '
           'G5:2{1.5*} -:6 G5:2 F5:2 E5:4')
THEME_B2 = ('D5:6 A#4:2 G4:4 A4:2 A#4:2 '
            'A4:6 F4:2 D5:4 F5:4 '
            'G5:6 F5:2 D5:4 A#5:4 '
            'A5:4 C#6:4 E6:2{1.2*} -:6{9.31*}')
BREAK_LEAD = ('D5:12{9.11} E5:2 F5:2 '
              'G5:8 F5:4 D5:4 '
              'C5:12 D5:2 E5:2 '
              'E5:8 G5:2{1.5*} -:6')


def pads(p, prog, prev=None, swell=False, vols=None):
    """One chord a bar; a voice is struck only when its note changes. vols: a volume
    for each bar; a struck voice is set to it, a held one turned up to it once."""
    for bar, name in enumerate(prog):
        voicing = CHORDS[name][1]
        for v, n in enumerate(voicing):
            if prev is not None and prev[v] == n:
                if vols and bar > 0:
                    p.put(1 + v, bar * 16, fx=9, par=40 + vols[bar] - vols[bar - 1])
                continue
            if swell and bar == 0:
                p.put(1 + v, bar * 16, n, PAD, 4, 12)
            elif vols:
                p.put(1 + v, bar * 16, n, PAD, 4, vols[bar])
            else:
                p.put(1 + v, bar * 16, n, PAD)
        prev = voicing
    if swell:
        for v in range(3):
            for r in range(1, 16, 2):
                p.put(1 + v, r, fx=9, par=21)   # volume up 1 on every tick
    return prev


BASS_RUN = [(0, 0), (3, 0), (6, 12), (8, 0), (11, 0), (14, 7)]
BASS_RUN_END = [(0, 0), (3, 0), (6, 12), (8, 0), (10, 12), (12, 10), (14, 7)]


def bass(p, prog, style='run'):
    for bar, name in enumerate(prog):
        root = note(CHORDS[name][0])
        if style == 'long':                  # softer, for the intro and the breakdown
            p.put(0, bar * 16, root, BASS, 4, 46)
            p.put(0, bar * 16 + 10, root + 12, BASS, 4, 40)
            continue
        run = BASS_RUN_END if (style == 'run_end' and bar == 3) else BASS_RUN
        for r, iv in run:
            p.put(0, bar * 16 + r, root + iv, BASS)


def bells(p, prog, bars=(0, 1, 2, 3)):
    """Eighth-note arpeggio up and down the chord and its octave."""
    shape = [0, 1, 2, 3, 2, 1, 2, 1]
    for bar, name in enumerate(prog):
        if bar not in bars:
            continue
        tones = CHORDS[name][2]
        for k, t in enumerate(shape):
            p.put(5, bar * 16 + k * 2, tones[t], BELL)


def echo(p, tokens, delay=3):
    """The lead again on channel 5, three rows late and softer, each long note
    turned down once more after two rows."""
    row = delay
    for tok in tokens.split():
        core = tok.split('{')[0]
        n, d = core.split(':')
        d = int(d)
        if n not in ('-', 'r'):
            if row < 64:
                p.put(5, row, n.lstrip('~'), ECHO)
                if d >= 4:
                    p.put(5, row + 2, fx=9, par=54)   # volume down 4, once
        row += d


def drums(p, bars, crash=True):
    for b, (k, s, h) in enumerate(bars):
        hits(p, 6, b * 16, k, DRUMS)
        hits(p, 7, b * 16, s, DRUMS)
        hits(p, 8, b * 16, h, DRUMS)
    if crash:
        p.cells.pop((0, 8), None)
        p.put(8, 0, 'C5', CRASH)


GROOVE = [(KICK_MAIN, SNARE_MAIN, HATS), (KICK_ALT, SNARE_MAIN, HATS),
          (KICK_MAIN, SNARE_MAIN, HATS), (KICK_ALT, SNARE_FILL, HATS_OPEN)]
GROOVE_ROLL = GROOVE[:3] + [(KICK_ALT, SNARE_ROLL, HATS_OPEN)]


def lead(p, tokens):
    end = mel(p, 4, 0, LEAD, tokens)
    assert end == 64, end


# Pattern 0: intro, the pads swell in over a long bass, bells from the third bar.
p = S.pattern(0, 'intro: pads swell in')
p.put(8, 0, fx=7, par=6)            # speed 6 (the player's default, stated)
prev = pads(p, PROG_A, swell=True)
bass(p, PROG_A, 'long')
bells(p, PROG_A, bars=(2, 3))
hits(p, 8, 48, 'h...h...h.h.hhxo', DRUMS)

# Pattern 1: intro 2, the groove starts, bells go on.
p = S.pattern(1, 'intro 2: drums and bass')
prev = pads(p, PROG_A, prev)
bass(p, PROG_A)
bells(p, PROG_A)
drums(p, GROOVE_ROLL)

# Patterns 2-5: the theme.
p = S.pattern(2, 'theme A')
prev = pads(p, PROG_A, prev)
bass(p, PROG_A)
lead(p, THEME_A)
drums(p, GROOVE)

p = S.pattern(3, "theme A'")
prev = pads(p, PROG_A, prev)
bass(p, PROG_A, 'run_end')
lead(p, THEME_A2)
drums(p, GROOVE_ROLL)

p = S.pattern(4, 'theme B')
prev = pads(p, PROG_B, prev)
bass(p, PROG_B)
lead(p, THEME_B)
bells(p, PROG_B, bars=(0, 1, 2))
drums(p, GROOVE)

p = S.pattern(5, "theme B'")
prev = pads(p, PROG_B, prev)
bass(p, PROG_B, 'run_end')
lead(p, THEME_B2)
bells(p, PROG_B, bars=(0, 1, 2))
drums(p, GROOVE_ROLL)

# Patterns 6-7: the theme with its echo.
p = S.pattern(6, 'theme A with echo')
prev = pads(p, PROG_A, prev)
bass(p, PROG_A)
lead(p, THEME_A)
echo(p, THEME_A)
drums(p, GROOVE)

p = S.pattern(7, "theme A' with echo")
prev = pads(p, PROG_A, prev)
bass(p, PROG_A, 'run_end')
lead(p, THEME_A2)
echo(p, THEME_A2)
drums(p, GROOVE_ROLL)

# Pattern 8: breakdown - deep vibrato and tremolo, arpeggiated bell chords,
# only the kick on the one.
p = S.pattern(8, 'breakdown')
prev = pads(p, PROG_A, None, vols=(36, 42, 48, 54))   # a crescendo, bar by bar
bass(p, PROG_A, 'long')
lead(p, BREAK_LEAD)
ARPS = {'Dm': ('D5', 37), 'Bb': ('A#4', 47), 'F': ('F5', 47), 'C': ('C5', 47)}
for bar, name in enumerate(PROG_A):
    n, par = ARPS[name]
    for r in range(0, 16, 4):
        p.put(5, bar * 16 + r, n, BELL, 0, par)          # arpeggio on the struck note
        for k in range(1, 4):
            p.put(5, bar * 16 + r + k, fx=0, par=par)    # ... kept cycling
for b in range(4):
    hits(p, 6, b * 16, 'k...............', DRUMS)
    hits(p, 8, b * 16, '....h.......h...' if b < 3 else '....h...h.h.hhxo', DRUMS)
hits(p, 7, 48, '........g.g.sAAA', DRUMS)
p.put(8, 0, 'C5', CRASH)
p.glob(0, 9, 1)                      # deep tremolo (the pads have the AM bit)

# Patterns 9-10: B again with echo; the vibrato and tremolo back to shallow.
p = S.pattern(9, 'theme B with echo')
prev = pads(p, PROG_B, None)
bass(p, PROG_B)
lead(p, THEME_B)
echo(p, THEME_B)
drums(p, GROOVE)
p.glob(0, 9, 10)                     # shallow vibrato
p.glob(0, 9, 0)                      # shallow tremolo

p = S.pattern(10, "theme B' with echo")
prev = pads(p, PROG_B, prev)
bass(p, PROG_B, 'run_end')
lead(p, THEME_B2)
echo(p, THEME_B2)
drums(p, GROOVE_ROLL)

# Patterns 11-12: A A' with bells on top, then back to pattern 2.
p = S.pattern(11, 'theme A, bells')
prev = pads(p, PROG_A, prev)
bass(p, PROG_A)
lead(p, THEME_A)
bells(p, PROG_A)
drums(p, GROOVE)

p = S.pattern(12, "theme A', back to the theme")
prev = pads(p, PROG_A, prev)
bass(p, PROG_A, 'run_end')
lead(p, THEME_A2)
echo(p, THEME_A2)
drums(p, GROOVE_ROLL)
p.glob(63, 5, 2)                     # jump back to order position 2

S.orders = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]
