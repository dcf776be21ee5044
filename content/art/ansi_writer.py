"""A text-mode picture model and its encoding as ANSI bytes for korvale2's viewer.

The viewer's interpreter has its own rules, and the encoder keeps to them:
parameters get no defaults (every sequence carries its numbers), ESC[col;rowH is
0-based and column first, bold gives bright foregrounds, backgrounds are never
bright, and a row of exactly 80 cells needs no wrap of its own (the cursor waits
at column 80 until the line end). Byte 26 is never written: the viewer skips it,
and anything after it (a SAUCE record) would be drawn.
"""

ESC = b"\x1b["

# PC text colours to ANSI colour numbers (0-7) and back.
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGREY = range(8)
DARKGREY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE = range(8, 16)

FULL, UPPER, LOWER, LEFT, RIGHT = 0xDB, 0xDF, 0xDC, 0xDD, 0xDE
LIGHT_SHADE, MEDIUM_SHADE, DARK_SHADE = 0xB0, 0xB1, 0xB2

# Code page 437 for the characters the art writes as text.
_CP437 = {
    "░": 0xB0, "▒": 0xB1, "▓": 0xB2, "│": 0xB3, "┤": 0xB4, "╗": 0xBB, "╝": 0xBC, "┐": 0xBF,
    "└": 0xC0, "┴": 0xC1, "┬": 0xC2, "├": 0xC3, "─": 0xC4, "┼": 0xC5, "╚": 0xC8, "╔": 0xC9,
    "╩": 0xCA, "╦": 0xCB, "╠": 0xCC, "═": 0xCD, "╬": 0xCE, "┘": 0xD9, "┌": 0xDA, "█": 0xDB,
    "▄": 0xDC, "▌": 0xDD, "▐": 0xDE, "▀": 0xDF, "·": 0xFA, "∙": 0xF9, "°": 0xF8, "■": 0xFE,
    "♫": 0x0E, "☼": 0x0F, "►": 0x10, "◄": 0x11, "▲": 0x1E, "▼": 0x1F, "♣": 0x05, "♠": 0x06,
    "•": 0x07, "○": 0x09, "≈": 0xF7, "º": 0xA7, "¿": 0xA8, "☺": 0x01, "♥": 0x03, "♦": 0x04,
    "║": 0xBA, "↑": 0x18, "↓": 0x19, "╒": 0xD5, "╕": 0xB8, "╘": 0xD4, "╛": 0xBE, "∩": 0xEF, "Ω": 0xEA, "√": 0xFB,
}


def cp437(text):
    out = []
    for ch in text:
        if ch in _CP437:
            out.append(_CP437[ch])
        elif 32 <= ord(ch) < 127:
            out.append(ord(ch))
        else:
            raise ValueError("no code page 437 byte for %r" % ch)
    return out


class Cell:
    """One cell; `fg` or `bg` None means the cell looks the same in any colour."""

    __slots__ = ("ch", "fg", "bg")

    def __init__(self, ch=32, fg=None, bg=BLACK):
        self.ch, self.fg, self.bg = ch, fg, bg

    def blank(self):
        return self.ch == 32 and self.bg == BLACK


def _solid(colour):
    """A cell of one colour: a space on a dark background, a full block otherwise."""
    if colour < 8:
        return Cell(32, None, colour)
    return Cell(FULL, colour, None)


class Screen:
    def __init__(self, rows, width=80):
        self.width, self.rows = width, rows
        self.cells = [[Cell() for _ in range(width)] for _ in range(rows)]
        self.overlay = set()  # cells written afterwards by cursor moves, not in the row pass

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.rows

    def put(self, x, y, ch, fg=None, bg=BLACK):
        if self.inside(x, y):
            self.cells[y][x] = Cell(ch, fg, bg)

    def text(self, x, y, s, fg, bg=BLACK, overlay=False):
        for i, b in enumerate(cp437(s)):
            self.put(x + i, y, b, fg, bg)
            if overlay and self.inside(x + i, y):
                self.overlay.add((x + i, y))

    def fill(self, x1, y1, x2, y2, ch, fg, bg):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.put(x, y, ch, fg, bg)

    def box(self, x1, y1, x2, y2, fg, bg=BLACK, double=True):
        h, v, tl, tr, bl, br = ("═", "║", "╔", "╗", "╚", "╝") if double else ("─", "│", "┌", "┐", "└", "┘")
        self.text(x1, y1, tl + h * (x2 - x1 - 1) + tr, fg, bg)
        self.text(x1, y2, bl + h * (x2 - x1 - 1) + br, fg, bg)
        for y in range(y1 + 1, y2):
            self.text(x1, y, v, fg, bg)
            self.text(x2, y, v, fg, bg)


class Pixels:
    """A picture of 80 x 2n square-ish pixels (two per cell, stacked), 16 colours.

    None is a transparent pixel: the screen below shows through."""

    def __init__(self, rows, width=80):
        self.width, self.height = width, rows * 2
        self.p = [[None] * width for _ in range(self.height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.p[y][x] = colour

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.p[y][x]
        return None

    def draw_on(self, screen, row0=0):
        """Half blocks: the upper pixel in the foreground, the lower one in the
        background; a bright lower pixel under a dark one turns the block over,
        and of two bright pixels one shows in its dark form (not yellow or white)."""
        for cy in range(self.height // 2):
            for x in range(self.width):
                t, b = self.p[2 * cy][x], self.p[2 * cy + 1][x]
                if t is None and b is None:
                    continue
                y = row0 + cy
                if not screen.inside(x, y):
                    continue
                under = screen.cells[y][x]
                base = under.bg if under.bg is not None else BLACK
                t = base if t is None else t
                b = base if b is None else b
                if t == b:
                    screen.cells[y][x] = _solid(t)
                elif b < 8:
                    screen.cells[y][x] = Cell(UPPER, t, b)
                elif t < 8:
                    screen.cells[y][x] = Cell(LOWER, b, t)
                elif b in (YELLOW, WHITE) and t not in (YELLOW, WHITE):
                    screen.cells[y][x] = Cell(LOWER, b, t - 8)  # keep the highlight bright
                else:
                    screen.cells[y][x] = Cell(UPPER, t, b - 8)


class Encoder:
    """Turns a Screen into the interpreter's bytes, tracking its colour state."""

    def __init__(self):
        self.out = bytearray()
        self.fg, self.bg = LIGHTGREY, BLACK  # what the interpreter starts with

    def colours(self, fg, bg):
        want_fg = self.fg if fg is None else fg
        want_bg = self.bg if bg is None else bg
        if want_fg == self.fg and want_bg == self.bg:
            return
        params = []
        cur_fg, cur_bg = self.fg, self.bg
        if cur_fg >= 8 and want_fg < 8:
            params.append(0)  # only a reset turns bold off
            cur_fg, cur_bg = LIGHTGREY, BLACK
        if want_fg >= 8 and cur_fg < 8:
            params.append(1)
            cur_fg += 8
        if cur_fg != want_fg:
            params.append(30 + PC_TO_ANSI[want_fg & 7])
        if cur_bg != want_bg:
            params.append(40 + PC_TO_ANSI[want_bg])
        self.out += ESC + b";".join(b"%d" % p for p in params) + b"m"
        self.fg, self.bg = want_fg, want_bg

    def glyph(self, cell):
        assert cell.bg is None or cell.bg < 8, "backgrounds are never bright"
        assert cell.ch not in (10, 13, 26, 27), "byte %d cannot be drawn" % cell.ch
        self.colours(cell.fg, cell.bg)
        self.out.append(cell.ch)

    def move(self, cursor, x, y):
        """Shortest way from the cursor to (x, y): relative moves where they apply,
        the absolute H otherwise (relative moves refuse to start from column 80)."""
        cx, cy = cursor
        if (cx, cy) == (x, y):
            return
        absolute = ESC + b"%d;%dH" % (x, y)
        options = [absolute]
        if cx < 80:
            rel = b""
            if y < cy:
                rel += ESC + b"%dA" % (cy - y)
            elif y > cy:
                rel += ESC + b"%dB" % (y - cy)
            if x > cx:
                rel += ESC + b"%dC" % (x - cx)
            elif x < cx:
                rel += ESC + b"%dD" % (cx - x)
            options.append(rel)
        self.out += min(options, key=len)

    def encode(self, screen, origin_row_note=0):
        width = screen.width
        pending_rows = 0
        last_row = 0
        for y in range(screen.rows):
            row = [None if (x, y) in screen.overlay else screen.cells[y][x] for x in range(width)]
            used = [x for x in range(width) if row[x] is not None and not row[x].blank()]
            if not used:
                pending_rows += 1
                continue
            self.out += b"\r\n" * pending_rows
            pending_rows = 1
            last_row = y
            end = used[-1] + 1
            # A trailing run of coloured spaces is one ESC[K.
            k_from = end
            if end == width:
                tail = row[width - 1]
                if tail.ch == 32 and tail.bg != BLACK:
                    k_from = width - 1
                    while k_from > 0 and row[k_from - 1] is not None and row[k_from - 1].ch == 32 and \
                            row[k_from - 1].bg == tail.bg:
                        k_from -= 1
                    if width - k_from < 4:
                        k_from = end
            x = 0
            while x < k_from:
                cell = row[x]
                if cell is None or cell.blank():
                    run = x
                    while run < k_from and (row[run] is None or row[run].blank()):
                        run += 1
                    if run - x >= 4 or run == k_from:
                        if run < k_from:
                            self.out += ESC + b"%dC" % (run - x)
                        x = run
                        continue
                    cell = Cell(32, None, BLACK) if cell is None else cell
                self.glyph(cell)
                x += 1
            if k_from < end:
                self.colours(None, row[k_from].bg)
                self.out += ESC + b"K"
        self.cursor_after_rows = last_row
        self._overlay(screen, last_row)
        return bytes(self.out)

    def _overlay(self, screen, last_row):
        """The overlay cells, in runs, reached by cursor moves between a saved and a
        restored position, so that the file ends where its row pass ended."""
        if not screen.overlay:
            return
        runs = []
        for (x, y) in sorted(screen.overlay, key=lambda p: (p[1], p[0])):
            if runs and runs[-1][1] == y and runs[-1][0] + runs[-1][2] == x:
                runs[-1][2] += 1
            else:
                runs.append([x, y, 1])
        self.out += ESC + b"s"
        # Where the row pass left the cursor is not known exactly (a full row leaves
        # it at column 80), so the first move is absolute.
        cursor = (80, -1)
        for x, y, n in runs:
            self.move(cursor, x, y)
            for i in range(n):
                self.glyph(screen.cells[y][x + i])
            cursor = (x + n, y)
        self.out += ESC + b"u"


def encode(screen):
    data = Encoder().encode(screen)
    assert 26 not in data, "byte 26 would be skipped by the viewer"
    assert len(data) <= 65535, "an archive entry holds at most 65535 bytes"
    return data
