#!/usr/bin/env python3
"""Writes a set of ANSI pieces in the manner of the scene's packs, for the renderer's benchmarks.

usage: make_pieces.py DIR [--seed N]

The pieces are drawn by the conventions of the BBS terminals (1-based ESC[row;colH, ESC[nC
over black, bold for bright foregrounds, blink for bright backgrounds with the SAUCE iCE
flag): block logos, half-block landscapes, shaded plasmas, info files framed in lines, and
tall scrollers of 150 to 2000 rows, each within the 65,535 bytes an archive entry holds.
"""
import argparse
import math
import os
import random

FULL, UPPER, LOWER, LEFT, RIGHT = 0xDB, 0xDF, 0xDC, 0xDD, 0xDE
SHADES = [0x20, 0xB0, 0xB1, 0xB2, 0xDB]
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
MAX_BYTES = 65535


class Screen:
    def __init__(self, rows):
        self.rows = rows
        self.cells = [[(0x20, 7, 0) for _ in range(80)] for _ in range(rows)]

    def put(self, x, y, ch, fg, bg=0):
        if 0 <= x < 80 and 0 <= y < self.rows:
            self.cells[y][x] = (ch, fg, bg)

    def text(self, x, y, s, fg, bg=0):
        for i, c in enumerate(s.encode("latin-1")):  # the \xNN characters are CP437 codes
            self.put(x + i, y, c, fg, bg)


def sgr(fg, bg, ice):
    parts = ["0"]
    if fg >= 8:
        parts.append("1")
    if bg >= 8 and ice:
        parts.append("5")
    parts.append(str(30 + PC_TO_ANSI[fg & 7]))
    parts.append(str(40 + PC_TO_ANSI[bg & 7]))
    return "\x1b[" + ";".join(parts) + "m"


def encode(screen, ice=False, title="", sauce=True):
    out = []
    state = None
    for y, row in enumerate(screen.cells):
        last = max((x for x, c in enumerate(row) if c[0] != 0x20 or c[2] != 0), default=-1)
        x = 0
        while x <= last:
            ch, fg, bg = row[x]
            if ch == 0x20 and bg == 0:
                run = x
                while run <= last and row[run][0] == 0x20 and row[run][2] == 0:
                    run += 1
                if state is None or state[1] != 0:
                    out.append("\x1b[0m")
                    state = (7, 0)
                out.append("\x1b[%dC" % (run - x) if run - x > 1 else " ")
                x = run
                continue
            if ch == 0x20:
                fg = state[0] if state else 7
            if state != (fg, bg):
                out.append(sgr(fg, bg, ice))
                state = (fg, bg)
            out.append(bytes([ch]).decode("latin-1"))
            x += 1
        # A full row has wrapped already: the terminals move on after column 80.
        if y + 1 < screen.rows and last < 79:
            out.append("\r\n")
    data = ("".join(out) + "\x1b[0m").encode("latin-1")
    if sauce:
        record = bytearray(128)
        record[0:7] = b"SAUCE00"
        record[7:42] = title.encode("ascii")[:35].ljust(35)
        record[42:62] = b"bench".ljust(20)
        record[62:82] = b"korvale".ljust(20)
        record[82:90] = b"19960101"
        record[90:94] = len(data).to_bytes(4, "little")
        record[94], record[95] = 1, 1  # character, ANSI
        record[96:98] = (80).to_bytes(2, "little")
        record[98:100] = screen.rows.to_bytes(2, "little")
        record[105] = 1 if ice else 0
        data += b"\x1a" + bytes(record)
    return data


def plasma(rnd, rows, ice):
    s = Screen(rows)
    a, b, c = rnd.uniform(0.05, 0.2), rnd.uniform(0.05, 0.3), rnd.uniform(0, 6)
    ramp = rnd.choice([[1, 9, 11, 15], [4, 12, 14, 15], [2, 10, 11, 15], [5, 13, 12, 14], [8, 7, 15, 11]])
    for y in range(rows):
        for x in range(80):
            v = math.sin(x * a + c) + math.sin(y * b) + math.sin((x + y) * a * 0.7) + math.sin(math.hypot(x - 40, y * 2 - rows) * b)
            t = (v + 4) / 8 * (len(ramp) - 1) * 4
            i = min(int(t), len(ramp) * 4 - 5)
            lo, hi = ramp[i // 4], ramp[min(i // 4 + 1, len(ramp) - 1)]
            bg = lo if ice else lo & 7
            s.put(x, y, SHADES[i % 4 + 1] if i % 4 else FULL, hi, bg)
    return s


FONT = {
    "A": ["01110", "10001", "11111", "10001", "10001"], "C": ["01111", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "11110"], "E": ["11111", "10000", "11110", "10000", "11111"],
    "I": ["11111", "00100", "00100", "00100", "11111"], "K": ["10001", "10010", "11100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "11111"], "M": ["10001", "11011", "10101", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001"], "O": ["01110", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "11110", "10010", "10001"], "S": ["01111", "10000", "01110", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100"], "V": ["10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10101", "11011", "10001"], "Y": ["10001", "01010", "00100", "00100", "00100"],
}


def logo(rnd, rows, word):
    s = Screen(rows)
    sx, sy = 3, 2
    width = len(word) * 6 * sx
    x0, y0 = max(0, (80 - width) // 2), 2
    grad = rnd.choice([[4, 12, 14, 15], [1, 9, 11, 15], [5, 13, 15, 15], [2, 10, 14, 15]])
    for i, letter in enumerate(word):
        for gy, line in enumerate(FONT[letter]):
            for gx, bit in enumerate(line):
                if bit != "1":
                    continue
                for dy in range(sy):
                    for dx in range(sx):
                        x, y = x0 + (i * 6 + gx) * sx + dx, y0 + gy * sy + dy
                        s.put(x + 1, y + 1, 0xB0, 8)
                        s.put(x, y, [FULL, UPPER, LOWER, FULL][(dx + dy) % 4], grad[min(3, (gy * sy + dy) * 4 // (5 * sy))], 0)
    credits = ["a korvale production", "art by bench", "greets to everyone on the boards"]
    for i, line in enumerate(credits):
        s.text((80 - len(line)) // 2, y0 + 5 * sy + 3 + i * 2, line, rnd.choice([7, 8, 11, 15]))
    for y in range(y0 + 5 * sy + 10, rows):
        if rnd.random() < 0.4:
            s.text(rnd.randrange(0, 60), y, "".join(rnd.choice("\xfa\xf9.+*\xb0") for _ in range(rnd.randrange(3, 18))), rnd.choice([8, 7, 3, 9]))
    return s


def landscape(rnd, rows, ice):
    s = Screen(rows)
    heights = []
    h = rows * 0.5
    for x in range(80):
        h = min(rows * 0.8, max(rows * 0.2, h + rnd.uniform(-1.5, 1.5)))
        heights.append(h)
    sky = [1, 9, 11] if rnd.random() < 0.5 else [0, 1, 5]
    for y in range(rows):
        for x in range(80):
            top, bottom = y * 2, y * 2 + 1

            def colour(py):
                if py / 2 > heights[x] + 6:
                    return 2 if (x * 7 + py) % 5 else 10
                if py / 2 > heights[x]:
                    return 6 if (x + py) % 3 else 8
                return sky[min(2, int(py / (rows * 2) * 3 * 1.5))]

            up, down = colour(top), colour(bottom)
            if up == down:
                s.put(x, y, FULL if up >= 8 or not ice else 0x20, up, up if ice else up & 7)
            else:
                s.put(x, y, UPPER, up, down if ice else down & 7)
    for _ in range(rows // 4):
        x, y = rnd.randrange(80), rnd.randrange(rows // 3)
        s.put(x, y, rnd.choice([0xFA, 0x2A, 0x0F]), 15, s.cells[y][x][2])
    return s


def info(rnd, rows):
    s = Screen(rows)
    s.text(0, 0, "\xc9" + "\xcd" * 78 + "\xbb", 9)
    for y in range(1, rows - 1):
        s.put(0, y, 0xBA, 9)
        s.put(79, y, 0xBA, 9)
    s.text(0, rows - 1, "\xc8" + "\xcd" * 78 + "\xbc", 9)
    words = "the pack of the month brings art from all over the scene with music and a new viewer from the crew".split()
    y = 2
    while y < rows - 2:
        if rnd.random() < 0.15:
            head = " %s " % rnd.choice(["release notes", "members", "greetings", "contact", "files"])
            s.text(3, y, "\xc4\xc4\xb4" + head + "\xc3" + "\xc4" * (70 - len(head)), 11)
            s.text(6, y, head, 15, 1)
        else:
            line = ""
            while len(line) < rnd.randrange(30, 72):
                line += rnd.choice(words) + " "
            s.text(4, y, line.strip(), rnd.choice([7, 7, 7, 8, 3]))
        y += 1
    return s


def scroller(rnd, rows, ice):
    s = Screen(rows)
    section = 0
    y = 0
    while y < rows:
        height = rnd.randrange(12, 40)
        kind = section % 3
        part = [plasma, landscape, lambda r, n, i: info(r, n)][kind](rnd, min(height, rows - y), ice)
        for py in range(part.rows):
            s.cells[y + py] = part.cells[py]
        y += part.rows
        section += 1
    return s


def fit(make, title, ice):
    """Draws with fewer rows until the piece fits an archive entry."""
    rows = make.rows
    while True:
        data = encode(make(rows), ice, title)
        if len(data) <= MAX_BYTES or rows <= 25:
            return data[:MAX_BYTES]
        rows = int(rows * 0.85)


class Maker:
    def __init__(self, rows, fn):
        self.rows, self.fn = rows, fn

    def __call__(self, rows):
        return self.fn(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--seed", type=int, default=1996)
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    rnd = random.Random(args.seed)
    words = ["KORVALE", "MIST", "ACID", "ICE", "DARK", "TRIAD", "REMORSE", "CIA", "VOLT", "SILK"]
    pieces = []
    for i in range(8):
        rows = rnd.choice([25, 40, 60, 100])
        ice = i % 2 == 1
        pieces.append(("PLAZ%02d.ANS" % i, Maker(rows, lambda n, ice=ice: plasma(rnd, n, ice)), ice))
    for i, word in enumerate(words):
        rows = rnd.choice([25, 30, 50])
        pieces.append(("LOGO%02d.ANS" % i, Maker(rows, lambda n, w=word: logo(rnd, n, w)), False))
    for i in range(8):
        ice = i % 3 == 0
        pieces.append(("LAND%02d.ANS" % i, Maker(rnd.choice([25, 50, 80, 120]), lambda n, ice=ice: landscape(rnd, n, ice)), ice))
    for i in range(6):
        pieces.append(("INFO%02d.NFO" % i, Maker(rnd.choice([40, 80, 200]), lambda n: info(rnd, n)), False))
    for i, rows in enumerate([150, 250, 343, 600, 1000, 2000]):
        ice = i % 2 == 0
        pieces.append(("TALL%02d.ANS" % i, Maker(rows, lambda n, ice=ice: scroller(rnd, n, ice)), ice))
    for name, make, ice in pieces:
        with open(os.path.join(args.dir, name), "wb") as f:
            f.write(fit(make, name, ice))


if __name__ == "__main__":
    main()
