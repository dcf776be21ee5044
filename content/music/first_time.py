"""1ST_TIME.AMD - a light pop tune. G major, speed 7 at 50 ticks a second (about
107 beats a minute, four rows a beat, 16 rows a bar, four bars a pattern).

Channels: 0 bass, 1 arpeggiated chord, 2-3 soft pad, 4 lead, 5 pluck counter-melody
and glockenspiel, 6 kick, 7 clap, 8 shaker.

Form: intro, verse (2 patterns), chorus (2), verse with counter-melody (2), a three-bar
bridge that breaks early into the last chorus (2), an outro that slows down and fades;
then the song starts again from the intro."""

from tracker import Song, mel, hits, note

S = Song('First Time', """1st_time.amds - a light pop tune for the demo pack (written by gen_music.py)
G major, speed 7 at 50 ticks a second: 16 rows a bar, four bars a pattern.
Channels: 0 bass, 1 chord arpeggio, 2-3 pad, 4 lead, 5 pluck / glockenspiel,
6 kick, 7 clap, 8 shaker.""")

BASS = S.inst(1, 'Soft bass', '21 22 F3 35 00 | 21 03 F3 25 00 | 04', 'mellow FM')
ARP = S.inst(2, 'Chip arp', '21 16 F2 13 00 | 21 06 F2 13 01 | 0C', 'half-sine carrier, bright')
PAD = S.inst(3, 'Organ pad', '21 2C 73 14 00 | A1 12 63 14 00 | 01', 'additive, octave above')
LEAD = S.inst(4, 'Flute lead', '21 26 A3 14 00 | 61 04 93 14 00 | 04', 'soft attack, vibrato bit')
PLUCK = S.inst(5, 'Pluck', '01 1C F3 F5 00 | 01 0C F3 F5 00 | 06', 'dies away')
GLOCK = S.inst(6, 'Glockenspiel', '07 22 F5 F5 00 | 03 0C F4 F4 00 | 00', 'FM 7:3, bell-like')
KICK = S.inst(7, 'Soft kick', '00 12 F8 F8 00 | 00 00 F7 F7 00 | 00', 'sine, slides down')
CLAP = S.inst(8, 'Clap', '0F 04 F7 F7 00 | 01 04 F7 F7 00 | 0C', 'noise, feedback 6')
SHAKER = S.inst(9, 'Shaker', '0C 00 F9 F9 00 | 0F 06 FA FA 00 | 0E', 'short high noise')

CHORDS = {
    # bass root, arpeggio (root, parameter), pad pair
    'G': ('G1', ('G4', 47), ('B3', 'D4')),
    'Em': ('E2', ('E4', 37), ('B3', 'E4')),
    'C': ('C2', ('C4', 47), ('C4', 'E4')),
    'D': ('D2', ('D4', 47), ('A3', 'D4')),
    'Bm': ('B1', ('B3', 37), ('B3', 'D4')),
    'Am': ('A1', ('A3', 37), ('A3', 'C4')),
}
VERSE = ['G', 'Em', 'C', 'D']
CHORUS_A = ['C', 'D', 'Bm', 'Em']
CHORUS_B = ['C', 'D', 'G', 'G']

DRUMS = {
    'k': ('E3', KICK, 2, 44),
    'c': ('C4', CLAP, None, None),
    'g': ('C4', CLAP, 4, 30),
    'x': ('A5', SHAKER, None, None),
    'h': ('A5', SHAKER, 4, 36),
}

VERSE_A = ('D5:2 B4:2 D5:4 G5:6 F#5:2 '
           'E5:8 D5:4 B4:4 '
           'C5:2 E5:2 G5:4 A5:4 G5:2 E5:2 '
           'F#5:6 E5:2 D5:8')
VERSE_B = ('D5:2 B4:2 D5:4 G5:6 A5:2 '
           'B5:8 A5:4 G5:4 '
           'E5:4 G5:4 A5:4 C6:2 B5:2 '
           'A5:8 F#5:4 A5:4')
CHORUS_1 = ('G5:4 E5:2 G5:2 C6:6 B5:2 '
            'A5:4 F#5:2 A5:2 D6:6 C6:2 '
            'B5:4 A5:2 F#5:2 D5:4 F#5:4 '
            'G5:8{9.11} E5:8')
CHORUS_2 = ('G5:4 E5:2 G5:2 C6:6 B5:2 '
            'A5:4 B5:2 C6:2 D6:4 C6:2 B5:2 '
            'D6:4 B5:4 G5:8 '
            'F5:2{1.4*} -:6 -:8{9.31*}')
BRIDGE = ('E5:4 A5:4 C6:4 B5:2 A5:2 '
          'F#5:4 B5:4 D6:4 C#6:2 B5:2 '
          'C6:4 B5:4 A5:4 ~D6:4{8.14}')
OUTRO = ('D5:2 B4:2 D5:4 G5:6 F#5:2 '
         'E5:8 D5:4 B4:4 '
         'C5:2 E5:2 G5:4 A5:4 F#5:4 '
         'G5:16{9.11}')


def arps(p, prog, bars=(0, 1, 2, 3), lengths=None):
    """The chord as a fast arpeggio on channel 1, kept cycling on every row."""
    row = 0
    for bar, name in enumerate(prog):
        length = lengths[bar] if lengths else 16
        if bar in bars:
            n, par = CHORDS[name][1]
            p.put(1, row, n, ARP, 0, par)
            for k in range(1, length):
                p.put(1, row + k, fx=0, par=par)
        row += length


def pads(p, prog, prev=None, lengths=None):
    row = 0
    for bar, name in enumerate(prog):
        pair = CHORDS[name][2]
        for v, n in enumerate(pair):
            if prev is None or prev[v] != n:
                p.put(2 + v, row, n, PAD)
        prev = pair
        row += lengths[bar] if lengths else 16
    return prev


BASS_LINE = [(0, 0), (6, 0), (8, 7), (12, 12)]


def bass(p, prog, lengths=None, line=BASS_LINE):
    row = 0
    for bar, name in enumerate(prog):
        root = note(CHORDS[name][0])
        length = lengths[bar] if lengths else 16
        for r, iv in line:
            if r < length:
                p.put(0, row + r, root + iv, BASS)
        row += length


def counter(p, prog, inst=PLUCK, shape=(2, 0, 1, 0), octave=5):
    """A quarter-note-and-eighth figure on chord tones above the lead's range."""
    scale = {'G': ('G', 'B', 'D'), 'Em': ('E', 'G', 'B'), 'C': ('C', 'E', 'G'),
             'D': ('D', 'F#', 'A'), 'Bm': ('B', 'D', 'F#'), 'Am': ('A', 'C', 'E')}
    rows = (0, 4, 6, 10, 12)
    for bar, name in enumerate(prog):
        tones = scale[name]
        for k, r in enumerate(rows):
            t = tones[shape[k % len(shape)]]
            p.put(5, bar * 16 + r, '%s%d' % (t, octave), inst)


def drums(p, kick, clap, shaker, bars=4):
    for b in range(bars):
        hits(p, 6, b * 16, kick[b % len(kick)], DRUMS)
        if clap:
            hits(p, 7, b * 16, clap[b % len(clap)], DRUMS)
        hits(p, 8, b * 16, shaker[b % len(shaker)], DRUMS)


K_VERSE = ['k.....k.k.......', 'k.....k.k.....k.']
K_CHORUS = ['k.....k.k.......', 'k.....k.k...k...']
CLAPS = ['....c.......c...', '....c.......c..g']
CLAPS_FILL = ['....c.......c...', '....c.......c...', '....c.......c...', '....c...c...c.cc']
SHAKE = ['h.x.h.x.h.x.h.x.']
SHAKE_BUSY = ['hhxhhhxhhhxhhhxh']


def lead(p, tokens, length=64):
    end = mel(p, 4, 0, LEAD, tokens)
    assert end == length, end


# Pattern 0: intro - the arpeggio alone, the pad swelling in, glockenspiel on top.
p = S.pattern(0, 'intro')
arps(p, VERSE)
prev = pads(p, VERSE)
for v in range(2):
    p.put(2 + v, 0, fx=4, par=10)
    for r in range(2, 32, 3):
        p.put(2 + v, r, fx=9, par=21)    # swell: volume up 1 on every tick
mel(p, 5, 32, GLOCK, 'D6:4 B5:4 G5:4 A5:4 F#5:8 E5:4 D5:4')
hits(p, 8, 48, 'h...h...h.h.hhxx', DRUMS)
p.glob(0, 7, 7, prefer=(8,))         # speed 7
p.glob(0, 7, 50, prefer=(7,))        # 50 ticks a second
p.glob(0, 9, 10, prefer=(6,))        # shallow vibrato

# Patterns 1-2: verse.
p = S.pattern(1, 'verse a')
arps(p, VERSE)
prev = pads(p, VERSE, prev)
bass(p, VERSE)
lead(p, VERSE_A)
drums(p, K_VERSE, None, SHAKE)

p = S.pattern(2, 'verse b')
arps(p, VERSE)
prev = pads(p, VERSE, prev)
bass(p, VERSE)
lead(p, VERSE_B)
drums(p, K_VERSE, ['................', '................', '................', '........c.c.cccc'], SHAKE)

# Patterns 3-4: chorus, the clap joins and the pluck answers.
p = S.pattern(3, 'chorus a')
arps(p, CHORUS_A)
prev = pads(p, CHORUS_A, prev)
bass(p, CHORUS_A)
lead(p, CHORUS_1)
counter(p, CHORUS_A)
drums(p, K_CHORUS, CLAPS, SHAKE)

p = S.pattern(4, 'chorus b')
arps(p, CHORUS_B)
prev = pads(p, CHORUS_B, prev)
bass(p, CHORUS_B)
lead(p, CHORUS_2)
counter(p, CHORUS_B)
drums(p, K_CHORUS, CLAPS_FILL, SHAKE)
p.glob(0, 9, 10)                     # vibrato back to shallow after the chorus's long note

# Patterns 5-6: verse 2 with the pluck counter-melody.
p = S.pattern(5, 'verse 2a')
arps(p, VERSE)
prev = pads(p, VERSE, prev)
bass(p, VERSE)
lead(p, VERSE_A)
counter(p, VERSE, shape=(0, 1, 2, 1))
drums(p, K_VERSE, CLAPS, SHAKE_BUSY)
p.glob(0, 9, 10)

p = S.pattern(6, 'verse 2b')
arps(p, VERSE)
prev = pads(p, VERSE, prev)
bass(p, VERSE)
lead(p, VERSE_B)
counter(p, VERSE, shape=(0, 1, 2, 1))
drums(p, K_VERSE, CLAPS, SHAKE_BUSY)

# Pattern 7: bridge, three bars (Am, Bm, then C and D a half bar each); the pads get
# deep tremolo, and a break at row 47 goes straight into the last chorus.
BRIDGE_PROG = ['Am', 'Bm', 'C', 'D']
LENGTHS = [16, 16, 8, 8]
p = S.pattern(7, 'bridge: three bars, then a break into the chorus')
arps(p, BRIDGE_PROG, lengths=LENGTHS)
prev = pads(p, BRIDGE_PROG, prev, lengths=LENGTHS)
bass(p, BRIDGE_PROG, lengths=LENGTHS, line=[(0, 0), (6, 0), (8, 7), (12, 12)])
lead(p, BRIDGE, length=48)
drums(p, ['k.......k.......', 'k.......k.......', 'k...k...k...k...'],
      ['................', '....c.......c...', '....c...c.c.cccc'], SHAKE, bars=3)
p.glob(0, 9, 1, prefer=(5,))         # deep tremolo for the pads
p.glob(47, 6, 0)                     # break to row 0 of the next position

# Patterns 8-9: last chorus with the glockenspiel doubling the lead an octave up.
p = S.pattern(8, 'last chorus a')
arps(p, CHORUS_A)
prev = pads(p, CHORUS_A, None)
bass(p, CHORUS_A)
lead(p, CHORUS_1)
mel(p, 5, 0, GLOCK, CHORUS_1.replace('{9.11}', ''), transpose=12, vol=40)
drums(p, K_CHORUS, CLAPS, SHAKE_BUSY)
p.glob(0, 9, 0, prefer=(8, 7))       # tremolo shallow again

p = S.pattern(9, 'last chorus b')
arps(p, CHORUS_B)
prev = pads(p, CHORUS_B, prev)
bass(p, CHORUS_B)
lead(p, CHORUS_2)
mel(p, 5, 0, GLOCK, 'G6:4 E6:2 G6:2 C7:6 B6:2 A6:4 B6:2 C7:2 D7:4 C7:2 B6:2 D7:4 B6:4 G6:8',
    vol=40)
drums(p, K_CHORUS, CLAPS_FILL, SHAKE_BUSY)

# Pattern 10: outro - the verse once more, slowing down bar by bar and fading.
p = S.pattern(10, 'outro: slower and fading')
arps(p, VERSE, bars=(0, 1, 2))
p.put(1, 48, 'D4', ARP)              # the last chord held, not arpeggiated
prev = pads(p, VERSE, prev)
bass(p, VERSE[:3])
p.put(0, 48, 'D2', BASS)
p.put(0, 56, 'G1', BASS)
lead(p, OUTRO)
drums(p, ['k.......k.......'], ['....c.......c...', '....c.......c...', '................', '................'],
      SHAKE)
p.glob(0, 9, 10, prefer=(5,))
p.glob(32, 7, 8)                     # speed 8
p.glob(48, 7, 9)                     # speed 9
for ch in (0, 1, 2, 3):
    for r in range(50, 64, 2):
        if not p.has_fx(ch, r):
            p.put(ch, r, fx=9, par=31)   # everything but the lead fades out
for r in range(52, 64, 2):
    if not p.has_fx(4, r):
        p.put(4, r, fx=9, par=32)

S.orders = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
