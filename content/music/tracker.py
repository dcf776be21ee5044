"""Small helpers for writing .amds module sources from Python (standard library only).

A Song holds instruments, patterns and an order list; Pattern.put() places one cell,
mel() writes a melody from a compact token string, hits() a drum line from a step string.
"""

NAMES = ['C-', 'C#', 'D-', 'D#', 'E-', 'F-', 'F#', 'G-', 'G#', 'A-', 'A#', 'B-']
_PC = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def note(s):
    """'A4', 'C#5', 'Bb3' -> semitone number (octave * 12 + pitch class)."""
    if isinstance(s, int):
        return s
    pc = _PC[s[0]]
    rest = s[1:]
    if rest[0] == '#':
        pc += 1
        rest = rest[1:]
    elif rest[0] == 'b':
        pc -= 1
        rest = rest[1:]
    return int(rest) * 12 + pc


def note_name(n):
    if not 0 <= n < 96:
        raise ValueError('note out of range: %d' % n)
    return NAMES[n % 12] + str(n // 12)


class Pattern:
    def __init__(self, num, comment=''):
        self.num = num
        self.comment = comment
        self.cells = {}  # (row, ch) -> [note, inst, fx, par]

    def put(self, ch, row, n=None, inst=None, fx=None, par=None):
        if not 0 <= row < 64:
            return  # silently dropped (echo tails, shifted lines)
        if fx is not None and par is None:
            par = 0
        if par is not None and fx is None:
            raise ValueError('parameter without effect')
        cell = self.cells.setdefault((row, ch), [None, None, None, None])
        for i, v in enumerate((None if n is None else note(n), inst, fx, par)):
            if v is None:
                continue
            if cell[i] is not None and cell[i] != v:
                raise ValueError('pattern %d row %d ch %d: field %d clash %r/%r'
                                 % (self.num, row, ch, i, cell[i], v))
            cell[i] = v

    def has_fx(self, ch, row):
        c = self.cells.get((row, ch))
        return c is not None and c[2] is not None

    def glob(self, row, fx, par, prefer=(8, 7, 6, 5, 4, 3, 2, 1, 0)):
        """A song-wide effect (speed, break, jump, depth) on the first channel whose
        cell on that row has no effect yet."""
        for ch in prefer:
            if not self.has_fx(ch, row):
                self.put(ch, row, fx=fx, par=par)
                return
        raise ValueError('no free channel for effect %X at row %d' % (fx, row))

    def text(self):
        out = ['pattern %d' % self.num]
        if self.comment:
            out[0] += '   ; ' + self.comment
        rows = sorted(set(r for r, _ in self.cells))
        for r in rows:
            chans = [c for (rr, c) in self.cells if rr == r]
            last = max(chans)
            parts = []
            for c in range(last + 1):
                cell = self.cells.get((r, c))
                if cell is None:
                    parts.append('... .. . ...')
                    continue
                n, i, f, p = cell
                parts.append('%s %s %s %s' % (
                    '...' if n is None else note_name(n),
                    '..' if i is None else '%02d' % i,
                    '.' if f is None else '%X' % f,
                    '...' if p is None else '%03d' % p))
            out.append('%02d ' % r + ' | '.join(parts) + ' |')
        return '\n'.join(out)


class Song:
    def __init__(self, title, comment):
        self.title = title
        self.comment = comment
        self.instruments = []  # (num, name, bytes, comment)
        self.patterns = {}
        self.orders = []

    def inst(self, num, name, regs, comment=''):
        b = [int(x, 16) for x in regs.replace('|', ' ').split()]
        if len(b) != 11:
            raise ValueError('instrument %d needs 11 bytes' % num)
        self.instruments.append((num, name, b, comment))
        return num

    def pattern(self, num, comment=''):
        p = Pattern(num, comment)
        self.patterns[num] = p
        return p

    def text(self):
        out = []
        for line in self.comment.strip().split('\n'):
            out.append('; ' + line if line else ';')
        out.append('title "%s"' % self.title)
        out.append('')
        out.append(';   num name                  modulator          carrier            fb/con')
        out.append(';                             20 40 60 80 E0     23 43 63 83 E3     C0')
        for num, name, b, comment in self.instruments:
            s = 'instrument %-2d %-22s' % (num, '"%s"' % name)
            s += ' '.join('%02X' % x for x in b[:5]) + ' | '
            s += ' '.join('%02X' % x for x in b[5:10]) + ' | %02X' % b[10]
            if comment:
                s += '   ; ' + comment
            out.append(s)
        out.append('')
        for i in range(0, len(self.orders), 16):
            out.append('order ' + ' '.join(str(x) for x in self.orders[i:i + 16]))
        out.append('')
        for num in sorted(self.patterns):
            out.append(self.patterns[num].text())
            out.append('')
        return '\n'.join(out)


def _parse_fx(s):
    f, p = s.split('.')
    return int(f, 16), int(p)


def mel(pat, ch, row, inst, tokens, transpose=0, vol=None):
    """Write a melody. Tokens, separated by spaces:
      A4:4          note A4 struck, lasting 4 rows
      A4:4{1.3}     with effect 1 parameter 3 on its first row
      A4:4{1.3*}    ... and on every row it lasts
      ~A4:4{8.20}   portamento towards A4 at speed 20, continued over its rows
      -:4           hold (nothing written)
      -:4{9.33*}    hold, with an effect event on each row (no note)
      r:4           rest: volume 0 on the first row
    vol: effect 4 with that volume on every struck note that has no other effect.
    Returns the row after the last token."""
    for tok in tokens.split():
        fx = None
        every = False
        if '{' in tok:
            tok, f = tok[:-1].split('{')
            if f.endswith('*'):
                every = True
                f = f[:-1]
            fx = _parse_fx(f)
        n, d = tok.split(':')
        d = int(d)
        if n == '-':
            if fx:
                for k in range(d if every else 1):
                    pat.put(ch, row + k, fx=fx[0], par=fx[1])
        elif n == 'r':
            pat.put(ch, row, fx=4, par=0)
        elif n.startswith('~'):
            sp = fx[1] if fx else 0
            pat.put(ch, row, note(n[1:]) + transpose, fx=8, par=sp)
            for k in range(1, d):
                pat.put(ch, row + k, fx=8, par=0)
        else:
            nn = note(n) + transpose
            if fx:
                pat.put(ch, row, nn, inst, fx[0], fx[1])
                if every:
                    for k in range(1, d):
                        pat.put(ch, row + k, fx=fx[0], par=fx[1])
            elif vol is not None:
                pat.put(ch, row, nn, inst, 4, vol)
            else:
                pat.put(ch, row, nn, inst)
        row += d
    return row


def hits(pat, ch, row, steps, kinds):
    """A drum line: each character of steps is one row; '.' is nothing, any other
    character looks up kinds[c] = (note, inst, fx, par)."""
    for k, c in enumerate(steps.replace(' ', '')):
        if c == '.':
            continue
        n, i, f, p = kinds[c]
        pat.put(ch, row + k, n, i, f, p)
