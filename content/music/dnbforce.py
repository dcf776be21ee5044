"""DNBFORCE.AMD - drum and bass. E minor, 68 ticks a second at speed 6: 11.3 rows a
second, four rows a beat = 170 beats a minute; 16 rows a bar, four bars a pattern.

Channels: 0-1 the bass, one instrument twice, the second copy detuned a little upwards
(two beating voices), 2-3 chord stabs / pads, 4 lead, 5 riser noise and arpeggios,
6 kick, 7 snare, 8 hats.

Form: intro (2 patterns, a rising noise), drop (4), half-time breakdown (speed 12),
build-up, second drop (4) with arpeggios; a jump back to the first drop."""

from tracker import Song, mel, hits, note

S = Song('DnB Force', """dnbforce.amds - drum and bass for the demo pack (written by gen_music.py)
E minor, 68 ticks a second at speed 6: 170 beats a minute, 16 rows a bar.
Channels: 0-1 bass (the second detuned), 2-3 stabs / pads, 4 lead,
5 riser / arpeggio, 6 kick, 7 snare, 8 hats.""")

REESE = S.inst(1, 'Reese bass', '21 18 F0 0F 00 | 21 05 F0 0F 00 | 0A', 'FM, feedback 5, held')
STAB = S.inst(2, 'Stab', '01 18 F4 56 00 | 01 0A F4 56 00 | 0A', 'short chord stab')
PAD = S.inst(3, 'Dark pad', '22 2A 54 14 00 | A1 0E 54 14 00 | 06', 'slow, tremolo bit')
LEAD = S.inst(4, 'Lead', '21 17 F2 14 02 | 61 05 F2 14 00 | 0C', 'bright, vibrato bit')
RISER = S.inst(5, 'Riser noise', '2F 10 F0 0F 00 | 21 0C F0 0F 00 | 0E', 'held noise, x15 modulator')
KICK = S.inst(6, 'Kick', '00 0A F8 F8 00 | 00 00 F7 F7 00 | 00', 'sine, slides down')
SNARE = S.inst(7, 'Snare', '0F 00 F7 F7 00 | 02 04 F7 F7 00 | 0E', 'noise, feedback 7')
HAT = S.inst(8, 'Hat', '0F 00 FA FA 00 | 0F 06 FA FA 00 | 0E', 'short noise')
RIDE = S.inst(9, 'Ride', '0F 00 F7 F7 00 | 0D 0C F6 F6 00 | 0E', 'longer noise')
PLUCK = S.inst(10, 'Arp pluck', '01 1C F5 F6 00 | 01 0A F5 F6 00 | 08', 'for arpeggios')

CHORDS = {
    # bass root, stab pair, arpeggio (note, parameter)
    'Em': ('E1', ('G4', 'B4'), ('E5', 37)),
    'C': ('C2', ('G4', 'C5'), ('C5', 47)),
    'Am': ('A1', ('A4', 'C5'), ('A4', 37)),
    'B': ('B1', ('F#4', 'B4'), ('B4', 47)),
    'D': ('D2', ('F#4', 'A4'), ('D5', 47)),
}
PROG = ['Em', 'C', 'Am', 'B']
PROG2 = ['Em', 'C', 'D', 'B']

DRUMS = {
    'k': ('A#2', KICK, 2, 70),
    's': ('A3', SNARE, None, None),
    'A': ('A3', SNARE, 3, 90),        # accent
    'g': ('A3', SNARE, 4, 22),        # ghost
    'x': ('C6', HAT, None, None),
    'h': ('C6', HAT, 4, 30),
    'r': ('D5', RIDE, None, None),
}

BEAT = [('k.........k.....', '....s.......s...', 'x.hxx.x.x.hxx.x.'),
        ('k.k.......k..k..', '....s..g.g..s..g', 'x.hxx.x.x.hxx.xh'),
        ('k.........k.....', '....s.......s...', 'x.hxx.x.x.hxx.x.'),
        ('k.k.......k.....', '....s..g.gs.sAsA', 'x.hxx.x.x.hxr...')]

LEAD_A = ('B5:3 A5:3 G5:2 A5:4 B5:4 '
          'C6:3 B5:3 G5:2 E5:8 '
          'A5:3 G5:3 E5:2 C5:4 E5:4 '
          'D#5:3 E5:3 F#5:2 B5:6 r:2')
LEAD_B = ('B5:3 A5:3 G5:2 A5:4 B5:4 '
          'C6:3 B5:3 G5:2 E5:8 '
          'A5:3 B5:3 C6:2 E6:8 '
          'D#6:3 C6:3 B5:2 ~F#5:4{8.24} -:4{9.35*}')
LEAD_C = ('E6:3 D6:3 B5:2 D6:4 E6:4 '
          'G6:3 E6:3 C6:2 G5:8 '
          'F#6:3 E6:3 D6:2 A5:4 F#5:4 '
          'D#6:3 F#6:3 B6:2 A6:2{2.6*} -:2 r:4')
BREAK_LEAD = ('G5:16{9.11} '
              'E5:8 G5:8 '
              'E5:12 F#5:2 G5:2 '
              'F#5:8{1.3*} r:8')


def reese(p, prog, style='drop', soft=False):
    """The bass on channels 0 and 1. Channel 0 sets the brightness of each note with
    effect 3 (modulator level); channel 1 is detuned upwards by a slide on each note."""
    for bar, name in enumerate(prog):
        root = note(CHORDS[name][0])
        b = bar * 16
        if style == 'long':
            p.put(0, b, root, REESE, 3, 4)
            p.put(1, b, root, REESE, 1, 1)
            if soft:
                for ch in (0, 1):
                    p.put(ch, b + 1, fx=9, par=59)   # down 9, once, twice
                    p.put(ch, b + 2, fx=9, par=59)
            continue
        for r, iv, bright in ((0, 0, 5), (10, 12, 7)):
            p.put(0, b + r, root + iv, REESE, 3, bright)
            p.put(1, b + r, root + iv, REESE, 1, 1)
        # glide back down an octave after the high note
        p.put(0, b + 12, root, None, 8, 22)
        p.put(1, b + 12, root, None, 8, 22)
        for k in range(13, 16):
            p.put(0, b + k, fx=8, par=0)
            p.put(1, b + k, fx=8, par=0)


def stabs(p, prog, rows=(0, 7)):
    for bar, name in enumerate(prog):
        for v, n in enumerate(CHORDS[name][1]):
            for r in rows:
                p.put(2 + v, bar * 16 + r, n, STAB)


def pads(p, prog):
    for bar, name in enumerate(prog):
        for v, n in enumerate(CHORDS[name][1]):
            p.put(2 + v, bar * 16, n, PAD)


def arps(p, prog):
    for bar, name in enumerate(prog):
        n, par = CHORDS[name][2]
        for r in range(0, 16, 2):
            p.put(5, bar * 16 + r, n, PLUCK, 0, par)
            p.put(5, bar * 16 + r + 1, fx=0, par=par)


def riser(p, start, length, step, vol, swell_every):
    """Held noise that climbs: slide up on even rows, and now and then an odd row
    that turns the volume up by 1 on each tick."""
    p.put(5, start, 'C3', RISER, 4, vol)
    for k in range(1, length):
        if k % 2 == 0:
            p.put(5, start + k, fx=1, par=step)
        elif k % swell_every == 1:
            p.put(5, start + k, fx=9, par=21)


def beat(p, bars):
    for b, (k, s, h) in enumerate(bars):
        hits(p, 6, b * 16, k, DRUMS)
        hits(p, 7, b * 16, s, DRUMS)
        hits(p, 8, b * 16, h, DRUMS)


def lead(p, tokens):
    end = mel(p, 4, 0, LEAD, tokens)
    assert end == 64, end


# Pattern 0: intro - dark pad, hats, the riser climbing.
p = S.pattern(0, 'intro')
pads(p, PROG)
for b in range(4):
    hits(p, 8, b * 16, 'h.x.h.x.h.x.h.x.', DRUMS)
riser(p, 32, 32, 10, 6, 4)
p.glob(0, 7, 68, prefer=(7,))        # 68 ticks a second
p.glob(0, 7, 6, prefer=(6,))         # speed 6
p.glob(0, 9, 0, prefer=(4,))         # shallow tremolo and vibrato
p.glob(0, 9, 10, prefer=(1,))

# Pattern 1: intro 2 - stabs, the long bass, a half-time beat and a snare roll.
p = S.pattern(1, 'intro 2')
stabs(p, PROG)
reese(p, PROG, 'long')
for b in range(3):
    hits(p, 6, b * 16, 'k...............', DRUMS)
    hits(p, 7, b * 16, '........s.......', DRUMS)
    hits(p, 8, b * 16, 'x.hxx.x.x.hxx.x.', DRUMS)
hits(p, 7, 48, 's.s.s.s.ssssAAAA', DRUMS)
p.put(5, 0, fx=4, par=0)             # the first riser stops
riser(p, 32, 32, 12, 10, 4)          # and a second one leads into the drop

# Patterns 2-5: the first drop.
p = S.pattern(2, 'drop 1a')
reese(p, PROG)
stabs(p, PROG)
beat(p, BEAT)
p.put(5, 0, fx=4, par=0)             # riser off

p = S.pattern(3, 'drop 1b: lead')
reese(p, PROG)
stabs(p, PROG, rows=(0,))
beat(p, BEAT)
lead(p, LEAD_A)

p = S.pattern(4, 'drop 1c')
reese(p, PROG2)
stabs(p, PROG2, rows=(0,))
beat(p, BEAT)
lead(p, LEAD_B)

p = S.pattern(5, 'drop 1d')
reese(p, PROG)
stabs(p, PROG, rows=(0, 7))
beat(p, BEAT[:3] + [('k.k.....k.k.k...', '....s.s.ssssAAAA', 'x.x.x.x.r.......')])
lead(p, LEAD_C)

# Pattern 6: half-time breakdown - speed 12, pads with deep tremolo, the lead with
# deep vibrato, long bass notes.
p = S.pattern(6, 'breakdown, half time')
pads(p, PROG)
reese(p, PROG, 'long', soft=True)
lead(p, BREAK_LEAD)
for b in range(4):
    hits(p, 6, b * 16, 'k...............', DRUMS)
    hits(p, 8, b * 16, '....h.......h...', DRUMS)
hits(p, 7, 48, '........g...g.gg', DRUMS)
for v in (2, 3):
    p.put(v, 56, fx=9, par=58)         # pads down a step, once
p.glob(0, 7, 12, prefer=(7,))        # speed 12
p.glob(0, 9, 1, prefer=(5,))         # deep tremolo

# Pattern 7: build-up - back to speed 6, four to the floor, snare rolls, riser.
p = S.pattern(7, 'build-up')
stabs(p, PROG, rows=(0, 4, 8, 12))
reese(p, PROG, 'long')
for b in range(4):
    hits(p, 6, b * 16, 'k...k...k...k...', DRUMS)
# snare: quarters, eighths, then sixteenths getting louder note by note
for r in range(0, 16, 4):
    p.put(7, r, 'A3', SNARE, 4, 40)
for r in range(16, 32, 2):
    p.put(7, r, 'A3', SNARE, 4, 44)
for r in range(32, 48, 2):
    p.put(7, r, 'A3', SNARE, 4, 48)
for r in range(48, 64):
    p.put(7, r, 'A3', SNARE, 4, 48 + r - 48)
riser(p, 0, 64, 6, 8, 8)
p.glob(0, 7, 6, prefer=(8,))         # speed 6 again
p.glob(0, 9, 0)                      # tremolo shallow
p.glob(0, 9, 10)                     # vibrato shallow

# Patterns 8-11: the second drop, with arpeggios.
p = S.pattern(8, 'drop 2a: arpeggios')
reese(p, PROG)
stabs(p, PROG)
arps(p, PROG)
beat(p, BEAT)

p = S.pattern(9, 'drop 2b')
reese(p, PROG)
stabs(p, PROG, rows=(0,))
arps(p, PROG)
beat(p, BEAT)
lead(p, LEAD_A)

p = S.pattern(10, 'drop 2c')
reese(p, PROG2)
arps(p, PROG2)
beat(p, BEAT)
lead(p, LEAD_B)

p = S.pattern(11, 'drop 2d, back to the first drop')
reese(p, PROG)
stabs(p, PROG, rows=(0, 7))
arps(p, PROG)
beat(p, BEAT[:3] + [('k.k.....k.k.k...', '....s.s.ssssAAAA', 'x.x.x.x.r.......')])
lead(p, LEAD_C)
p.glob(63, 5, 2)                     # jump to order position 2

S.orders = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]
